/*
 * Keeps one process-wide list of search methods, the built-in rows plus those that living
 * registrations add. Lookups, file tags and registrations go through that same list, so a row
 * pointer should not be held across a registration's creation or destruction, either of which can
 * move the rows.
 */
#include "pathfinding/search_methods.h"

#include <algorithm>
#include <cctype>

#include "pathfinding/astar_method.h"
#include "pathfinding/floyd_warshall.h"
#include "pathfinding/goal_bounding.h"
#include "pathfinding/jps_plus.h"
#include "pathfinding/jps_plus_goal_bounding.h"

namespace {

std::vector<SearchMethodRow>& table()
{
    // Built on the first call, so a registration made during static initialization finds it ready.
    static std::vector<SearchMethodRow> rows{
        {0, "A*", [] { return std::make_unique<AStarMethod>(); }},
        {1, "Floyd-Warshall", [] { return std::make_unique<FloydWarshall>(); }},
        {2, "JPS+", [] { return std::make_unique<JpsPlus>(); }},
        {3, "Goal Bounding", [] { return std::make_unique<GoalBounding>(); }},
        {5, "JPS+ Goal Bounding", [] { return std::make_unique<JpsPlusGoalBounding>(); }},
    };
    return rows;
}

} // namespace

const std::vector<SearchMethodRow>& search_methods()
{
    return table();
}

const SearchMethodRow* find_search_method(int32_t index)
{
    // Searched by index, not position: 4 is unused, so index 5 sits at position 4.
    for (const SearchMethodRow& row : table()) {
        if (row.index == index) {
            return &row;
        }
    }
    return nullptr;
}

std::string method_file_tag(int32_t index)
{
    const SearchMethodRow* row = find_search_method(index);
    std::string tag;
    for (const char c : row ? row->name : invalid_name) {
        // The cast matters because isalnum is undefined for negative char values. Characters
        // matching no branch are dropped: "Goal Bounding" gives "GoalBounding".
        if (std::isalnum(static_cast<unsigned char>(c))) {
            tag += c;
        } else if (c == '+') {
            tag += "Plus";
        } else if (c == '*') {
            tag += "Star";
        }
    }
    return tag;
}

SearchMethodRegistration::SearchMethodRegistration(std::string method_name,
                                                   std::function<std::unique_ptr<SearchMethod>()> make)
    : name(std::move(method_name))
{
    std::vector<SearchMethodRow>& rows = table();
    // One past the last row, 6 after the built-in ones, which keeps the rows in ascending order.
    assigned = rows.empty() ? 0 : rows.back().index + 1;
    if (assigned == invalid_method_index) {
        ++assigned;
    }
    // The row views the member string, not the moved-from parameter.
    rows.push_back({assigned, name, std::move(make)});
}

SearchMethodRegistration::~SearchMethodRegistration()
{
    std::vector<SearchMethodRow>& rows = table();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](const SearchMethodRow& row) { return row.index == assigned; }),
               rows.end());
}
