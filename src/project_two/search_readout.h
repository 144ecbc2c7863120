#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scaffold/inspection.h"
#include "pathfinding/search_node_record.h"
#include "world/grid_pos.h"

class AStarPather;
class Terrain;

// The last search as the inspector reads it, whatever its method: one cell's
// record, the path's cost, length and work, the jump points a jump point
// search expanded and the front of the open list.
struct SearchReadout {
    std::string method;      // the name of the method the last request ran; empty before one
    bool has_record = false; // the last search keeps per-cell records
    bool jump_points = false; // its records are of jump points only (JPS+)
    GridPos cell;
    bool wall = false; // a blocked cell, never listed by any search
    std::optional<SearchNodeRecord> node; // none: the search never listed the cell
    std::optional<float> path_cost;       // once the search has found the goal
    size_t path_length = 0;               // cells of the last finished path
    uint64_t expanded = 0;                // the work, in `work_unit`
    std::string work_unit;                // "nodes expanded", "jump points expanded", "table look-ups"
    // The jump points expanded, in order, with g and f as they were then.
    std::vector<ListedNode> expanded_jump_points;
    // The open list's best entries by f and its size; none for a method without one.
    std::optional<OpenListView> open_list;
    // What the running method's table build took on this map; none for a
    // method without a background-built table.
    std::optional<int64_t> table_build_ms;
};

// The open list entries a read-out keeps.
inline constexpr size_t readout_open_entries = 8;

SearchReadout read_search(const AStarPather& pather, const Terrain& terrain, GridPos cell);

// "up", "down left", ...: where `to` lies from `from` on screen, where rows grow upwards.
std::string direction_name(GridPos from, GridPos to);

Inspection inspect_search(const std::optional<SearchReadout>& readout);
