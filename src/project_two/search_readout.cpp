#include "project_two/search_readout.h"

#include <cstdio>

#include "pathfinding/astar_pather.h"
#include "pathfinding/search_method.h"
#include "world/terrain.h"

namespace {

std::string number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    return buffer;
}

} // namespace

SearchReadout read_search(const AStarPather& pather, const Terrain& terrain, GridPos cell)
{
    SearchReadout out;
    out.cell = cell;
    out.wall = terrain.is_on_map(cell) && terrain.is_blocked(cell);
    out.table_build_ms = pather.get_table_build_ms(pather.get_running_method());
    const SearchMethod* method = pather.get_method(pather.get_running_method());
    out.has_record = method && method->has_node_records();
    if (!out.has_record) {
        return out;
    }
    out.node = method->node_record(cell);
    if (const auto goal = method->node_record(pather.get_goal_cell()); goal && !goal->open) {
        out.path_cost = goal->given;
    }
    out.path_length = pather.get_grid_path().size();
    out.expanded = method->work_count();
    return out;
}

std::string direction_name(GridPos from, GridPos to)
{
    const int32_t rows = to.row - from.row;
    const int32_t cols = to.col - from.col;
    std::string name = rows < 0 ? "up" : rows > 0 ? "down" : "";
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
    InspectionSection path{"Path", {}};
    if (!readout) {
        cell.rows.push_back({.text = "Point at or click a cell."});
    } else {
        const SearchReadout& r = *readout;
        cell.rows.push_back({.text = "[" + std::to_string(r.cell.row) + ", " + std::to_string(r.cell.col) + "]"});
        if (r.wall) {
            cell.rows.push_back({.text = "wall"});
        } else if (!r.has_record) {
            cell.rows.push_back({.text = "No per-cell records from this search."});
        } else if (!r.node) {
            cell.rows.push_back({.text = "not reached"});
        } else {
            cell.rows.push_back({.text = r.node->open ? "open" : "closed",
                                 .swatch = r.node->open ? glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)
                                                        : glm::vec4(1.0f, 1.0f, 0.0f, 1.0f)});
            cell.rows.push_back({.text = "given (g): " + number(r.node->given)});
            cell.rows.push_back({.text = "estimate (h): " + number(r.node->estimate)});
            cell.rows.push_back({.text = "total (f): " + number(r.node->total)});
            cell.rows.push_back(
                {.text = "parent: " + (r.node->parent ? direction_name(r.cell, *r.node->parent) : "none (start)")});
        }
        if (r.has_record) {
            path.rows.push_back({.text = "cost: " + (r.path_cost ? number(*r.path_cost) : std::string("-"))});
            path.rows.push_back({.text = "length: " + std::to_string(r.path_length) + " cells"});
            path.rows.push_back({.text = "nodes expanded: " + std::to_string(r.expanded)});
        }
    }
    view.sections.push_back(std::move(cell));
    if (!path.rows.empty()) {
        view.sections.push_back(std::move(path));
    }
    if (readout) {
        const std::optional<int64_t> ms = readout->table_build_ms;
        view.sections.push_back(
            {"Table", {{.text = ms ? "Build: " + std::to_string(*ms) + " ms" : std::string("no table")}}});
    }
    return view;
}
