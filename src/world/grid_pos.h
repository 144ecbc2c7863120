#pragma once
#include <cstdint>
#include <string>

// One cell address. The column comes first in memory; prefer designated
// initialisers (GridPos{.col = c, .row = r}) so the order is never mixed up.
struct GridPos {
    int32_t col = 0;
    int32_t row = 0;

    bool operator==(const GridPos&) const = default;
};

// "[row, col]", e.g. "[3, 17]".
std::string format_grid_pos(GridPos pos);
