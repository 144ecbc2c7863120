#pragma once
#include <optional>
#include <string>

#include "scaffold/inspection.h"
#include "pathfinding/search_node_record.h"
#include "world/grid_pos.h"

class AStarPather;
class Terrain;

// The last search as the inspector reads it: one cell's record, and the
// path's cost, length and expansions.
struct SearchReadout {
    bool has_record = false; // the last search keeps per-cell records (A*, Goal Bounding)
    GridPos cell;
    bool wall = false; // a blocked cell, never listed by any search
    std::optional<SearchNodeRecord> node; // none: the search never listed the cell
    std::optional<float> path_cost;             // the goal's given cost once it was reached
    size_t path_length = 0;                     // cells of the last finished path
    uint64_t expanded = 0;
    // What the running method's table build took on this map; none for a
    // method without a background-built table.
    std::optional<int64_t> table_build_ms;
};

SearchReadout read_search(const AStarPather& pather, const Terrain& terrain, GridPos cell);

// "up", "down left", ...: where the parent lies from the cell, rows growing downwards on screen.
std::string direction_name(GridPos from, GridPos to);

Inspection inspect_search(const std::optional<SearchReadout>& readout);
