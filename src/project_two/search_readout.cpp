/*
 * Works in two steps: read_search copies what the pather's running method reports into a plain
 * SearchReadout, and inspect_search lays such a readout out as sections of text rows without going
 * back to the pather. The optional fields and flags of the readout decide what is shown, so a
 * method without an open list or per-cell records loses just those rows.
 */
#include "project_two/search_readout.h"

#include <algorithm>
#include <cstdio>

#include "pathfinding/astar_pather.h"
#include "pathfinding/path_query.h"
#include "pathfinding/search_method.h"
#include "world/terrain.h"

namespace {

// Rows of a list section before the rest is summed up in one.
constexpr size_t list_rows = readout_open_entries;

// Three decimals, so 1.41421 becomes "1.414"; snprintf cuts a longer text to fit the buffer.
std::string number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    return buffer;
}

std::string cell_name(GridPos cell)
{
    return "[" + std::to_string(cell.row) + ", " + std::to_string(cell.col) + "]";
}

InspectionRow node_row(const ListedNode& node)
{
    return {.text = cell_name(node.cell) + " g " + number(node.given) + ", f " + number(node.total)};
}

} // namespace

SearchReadout read_search(const AStarPather& pather, const Terrain& terrain, GridPos cell)
{
    SearchReadout out;
    out.cell = cell;
    // The map test comes first, so is_blocked is asked only about cells on the map; a cell off it
    // counts as no wall.
    out.wall = terrain.is_on_map(cell) && terrain.is_blocked(cell);
    out.table_build_ms = pather.get_table_build_ms(pather.get_running_method());
    const SearchMethod* method = pather.get_method(pather.get_running_method());
    // Without a method the defaults stay: the empty method name makes inspect_search leave out the
    // Path section, while the cell and the table time are still shown.
    if (!method) {
        return out;
    }
    out.method = method_name(pather.get_running_method());
    out.path_cost = method->path_cost();
    out.path_length = pather.get_grid_path().size();
    out.expanded = method->work_count();
    out.work_unit = method->work_unit();
    out.open_list = method->open_list(readout_open_entries);
    // A null pointer leaves the flag off and the section out; an empty vector sets it, and the
    // section then says "none".
    if (const std::vector<ListedNode>* expansions = method->expansions()) {
        out.expanded_jump_points = *expansions;
        out.jump_points = true;
    }
    out.has_record = method->has_node_records();
    // An empty node alone would be ambiguous; has_record tells a cell the search did not list from
    // a method that keeps no records.
    if (out.has_record) {
        out.node = method->node_record(cell);
    }
    return out;
}

// The row and column differences give one word each: from [2, 3] to [1, 4] they are -1 and 1,
// which makes "down right". Equal cells give "here".
std::string direction_name(GridPos from, GridPos to)
{
    const int32_t rows = to.row - from.row;
    const int32_t cols = to.col - from.col;
    // Row 0 is drawn at the bottom of the map and column 0 at its left.
    std::string name = rows > 0 ? "up" : rows < 0 ? "down" : "";
    const char* side = cols < 0 ? "left" : cols > 0 ? "right" : "";
    if (*side) {
        name += name.empty() ? side : std::string(" ") + side;
    }
    return name.empty() ? "here" : name;
}

Inspection inspect_search(const std::optional<SearchReadout>& readout)
{
    Inspection view;
    view.title = "Search";
    InspectionSection cell{"Cell", {}};
    if (!readout) {
        cell.rows.push_back({.text = "Point at or click a cell."});
        view.sections.push_back(std::move(cell));
        return view;
    }
    const SearchReadout& r = *readout;
    cell.rows.push_back({.text = cell_name(r.cell)});
    // The order of the tests matters: a wall is named as such whatever records exist, and r.node
    // is dereferenced only in the last branch, once it is known to be filled.
    if (r.wall) {
        cell.rows.push_back({.text = "wall"});
    } else if (!r.has_record) {
        cell.rows.push_back({.text = "No per-cell records from this search."});
    } else if (!r.node) {
        cell.rows.push_back({.text = r.jump_points ? "not a jump point of this search" : "not reached"});
    } else {
        cell.rows.push_back({.text = r.node->open ? "open" : "closed",
                             .swatch = r.node->open ? glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)
                                                    : glm::vec4(1.0f, 1.0f, 0.0f, 1.0f)});
        cell.rows.push_back({.text = "given (g): " + number(r.node->given)});
        cell.rows.push_back({.text = "estimate (h): " + number(r.node->estimate)});
        cell.rows.push_back({.text = "total (f): " + number(r.node->total)});
        // The direction runs from the cell to its parent, so it points back along the path towards
        // the start.
        cell.rows.push_back(
            {.text = "parent: " + (r.node->parent ? direction_name(r.cell, *r.node->parent) : "none (start)")});
    }
    view.sections.push_back(std::move(cell));

    if (!r.method.empty()) {
        InspectionSection path{"Path", {}};
        path.rows.push_back({.text = "method: " + r.method});
        path.rows.push_back({.text = "cost: " + (r.path_cost ? number(*r.path_cost) : std::string("-"))});
        path.rows.push_back({.text = "length: " + std::to_string(r.path_length) + " cells"});
        path.rows.push_back({.text = r.work_unit + ": " + std::to_string(r.expanded)});
        view.sections.push_back(std::move(path));
    }
    if (r.jump_points) {
        InspectionSection jumps{"Jump points expanded", {}};
        const size_t shown = std::min(r.expanded_jump_points.size(), list_rows);
        for (size_t i = 0; i < shown; ++i) {
            jumps.rows.push_back(node_row(r.expanded_jump_points[i]));
        }
        // With 11 expansions and 8 rows shown, the last row says "and 3 more".
        if (r.expanded_jump_points.size() > shown) {
            jumps.rows.push_back({.text = "and " + std::to_string(r.expanded_jump_points.size() - shown) + " more"});
        }
        if (jumps.rows.empty()) {
            jumps.rows.push_back({.text = "none"});
        }
        view.sections.push_back(std::move(jumps));
    }
    if (r.open_list) {
        InspectionSection open{"Open list by f", {}};
        for (const ListedNode& node : r.open_list->best) {
            open.rows.push_back(node_row(node));
        }
        // `best` holds just the front of the list while `size` counts all of it: 8 entries of 20
        // give "and 12 more". The test also keeps the unsigned subtraction from wrapping.
        if (r.open_list->size > r.open_list->best.size()) {
            open.rows.push_back({.text = "and " + std::to_string(r.open_list->size - r.open_list->best.size()) +
                                         " more"});
        }
        if (open.rows.empty()) {
            open.rows.push_back({.text = "empty"});
        }
        view.sections.push_back(std::move(open));
    }
    const std::optional<int64_t> ms = r.table_build_ms;
    // Added for any filled readout, so a missing table is stated and not passed over.
    view.sections.push_back({"Table", {{.text = ms ? "Build: " + std::to_string(*ms) + " ms" : std::string("no table")}}});
    return view;
}
