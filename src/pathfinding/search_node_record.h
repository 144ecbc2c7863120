#pragma once
#include <optional>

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
