#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "world/grid_pos.h"

// What a search that keeps a record per listed cell holds for one cell, for
// inspection.
struct SearchNodeRecord {
    bool open = false;             // still on the open list; otherwise closed (expanded)
    float given = 0.0f;            // g
    float estimate = 0.0f;         // the weighted heuristic, f - g
    float total = 0.0f;            // f
    std::optional<GridPos> parent; // none for the start
};

// A node as a search listed or expanded it: its cell, g and f.
struct ListedNode {
    GridPos cell;
    float given = 0.0f;
    float total = 0.0f;
};

// The front of a search's open list, for inspection: its best entries in the
// order the search would take them (by f, then by joining the list), and how
// many entries it holds in all.
struct OpenListView {
    std::vector<ListedNode> best;
    size_t size = 0;
};
