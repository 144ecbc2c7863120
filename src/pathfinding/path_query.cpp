/*
 * Translates between setting indices and display names, and steps a setting to its next value.
 * Methods are looked up in the search method table, heuristics in a fixed array; failed lookups
 * give an invalid index or name instead of an error.
 */
#include "pathfinding/path_query.h"

#include "pathfinding/search_methods.h"

namespace {

template <size_t N>
std::string_view name_at(const std::array<std::string_view, N>& table, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(N)) {
        return table[invalid_name_index];
    }
    return table[static_cast<size_t>(index)];
}

template <size_t N>
int32_t index_of(const std::array<std::string_view, N>& table, std::string_view name)
{
    // Stops before the "Invalid" entry, so that word is matched by no real index and falls through
    // to 4.
    for (int32_t i = 0; i < invalid_name_index; ++i) {
        if (table[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return invalid_name_index;
}

} // namespace

std::string_view method_name(int32_t index)
{
    const SearchMethodRow* row = find_search_method(index);
    return row ? row->name : invalid_name;
}

std::string_view heuristic_name(int32_t index)
{
    return name_at(heuristic_names, index);
}

int32_t method_index(std::string_view name)
{
    for (const SearchMethodRow& row : search_methods()) {
        if (row.name == name) {
            return row.index;
        }
    }
    return invalid_method_index;
}

int32_t heuristic_index(std::string_view name)
{
    return index_of(heuristic_names, name);
}

int32_t next_method(const std::set<int32_t>& methods, int32_t current)
{
    if (methods.empty()) {
        return current;
    }
    // `current` need not be in the set: with {0, 2, 5}, 3 gives 5, and 5 wraps to 0.
    const auto above = methods.upper_bound(current);
    return above != methods.end() ? *above : *methods.begin();
}

int32_t next_heuristic(int32_t current)
{
    // Widened so that adding 1 to the largest int32_t cannot overflow. The remainder keeps the
    // sign: -3 gives -2, then 2.
    const int64_t next = (static_cast<int64_t>(current) + 1) % 4;
    return static_cast<int32_t>(next < 0 ? next + 4 : next);
}
