#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "pathfinding/wall_grid.h"

// A path of cells from `start` to `goal` that only makes legal moves: one
// cell at a time over open cells, diagonals never past a blocked corner.
inline ::testing::AssertionResult is_legal_path(const WallGrid& grid, const std::vector<GridPos>& path, GridPos start,
                                                GridPos goal)
{
    if (path.empty() || !(path.front() == start) || !(path.back() == goal)) {
        return ::testing::AssertionFailure() << "the path does not run from the start to the goal";
    }
    for (size_t i = 1; i < path.size(); ++i) {
        const GridPos a = path[i - 1], b = path[i];
        const int32_t dr = b.row - a.row, dc = b.col - a.col;
        int move = -1;
        for (int m = 0; m < 8; ++m) {
            if (move_row[m] == dr && move_col[m] == dc) {
                move = m;
            }
        }
        if (move < 0 || !grid.open(a) || !move_allowed(grid, a.row, a.col, move)) {
            return ::testing::AssertionFailure() << "illegal step " << i << " from [" << a.row << ", " << a.col
                                                 << "] to [" << b.row << ", " << b.col << "]";
        }
    }
    return ::testing::AssertionSuccess();
}
