#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pathfinding/wall_grid.h"
#include "world/grid_pos.h"

// The smallest rectangle of cells holding every goal that a move starts an
// optimal path to. Empty (min above max) for a move that starts none.
struct BoundingBox {
    int16_t min_row = 1;
    int16_t max_row = 0;
    int16_t min_col = 1;
    int16_t max_col = 0;

    bool contains(GridPos cell) const
    {
        return cell.row >= min_row && cell.row <= max_row && cell.col >= min_col && cell.col <= max_col;
    }
    void add(int32_t row, int32_t col)
    {
        if (min_row > max_row) {
            min_row = max_row = int16_t(row);
            min_col = max_col = int16_t(col);
            return;
        }
        min_row = std::min(min_row, int16_t(row));
        max_row = std::max(max_row, int16_t(row));
        min_col = std::min(min_col, int16_t(col));
        max_col = std::max(max_col, int16_t(col));
    }
    bool operator==(const BoundingBox&) const = default;
};

// The Goal Bounding tables of one map: eight boxes per cell, in the
// neighbour order of the moves (wall_grid.h), row-major.
struct GoalBounds {
    int32_t rows = 0;
    int32_t cols = 0;
    uint64_t map_hash = 0;
    std::vector<uint8_t> walls; // the map they were made for
    std::vector<BoundingBox> boxes;

    const BoundingBox& box(GridPos cell, int move) const
    {
        return boxes[(size_t(cell.row) * size_t(cols) + size_t(cell.col)) * 8 + size_t(move)];
    }
    // Bit m set when move m from `cell` may start an optimal path to `goal`.
    uint32_t allowed_moves(GridPos cell, GridPos goal) const
    {
        const BoundingBox* const b = &boxes[(size_t(cell.row) * size_t(cols) + size_t(cell.col)) * 8];
        uint32_t moves = 0;
        for (int m = 0; m < 8; ++m) {
            moves |= uint32_t(b[m].contains(goal)) << m;
        }
        return moves;
    }
};

// Tables made for `grid` with every box still the empty one, to be filled.
inline GoalBounds empty_goal_bounds(const WallGrid& grid)
{
    GoalBounds bounds;
    bounds.rows = grid.rows;
    bounds.cols = grid.cols;
    bounds.map_hash = grid.hash;
    bounds.walls = grid.walls;
    bounds.boxes.assign(grid.cell_count() * 8, BoundingBox{});
    return bounds;
}
