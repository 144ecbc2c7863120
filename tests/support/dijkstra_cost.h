/*
 * Finds the cheapest cost between two cells of a WallGrid with a heap of (cost, cell index) pairs,
 * and lets a Terrain be read through rows, cols and blocked. The search keeps no parents, so it
 * yields a cost but no route.
 */
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

#include "pathfinding/wall_grid.h"
#include "world/terrain.h"

// Dijkstra's cost from `start` to `goal` over the legal moves; none when unreachable.
inline std::optional<double> dijkstra_cost(const WallGrid& grid, GridPos start, GridPos goal)
{
    std::vector<double> cost(grid.cell_count(), std::numeric_limits<double>::infinity());
    using Entry = std::pair<double, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[size_t(grid.index_of(start))] = 0.0;
    open.push({0.0, grid.index_of(start)});
    while (!open.empty()) {
        const auto [given, index] = open.top();
        open.pop();
        // A cell is pushed again whenever its cost drops, and its older, dearer entries stay in
        // the heap; they are skipped here.
        if (given > cost[size_t(index)]) {
            continue;
        }
        const GridPos cell = grid.cell_of(index);
        // Tested when popped, not when pushed: until then a cheaper way to the goal may still turn
        // up.
        if (cell == goal) {
            return given;
        }
        for (int move = 0; move < 8; ++move) {
            if (!move_allowed(grid, cell.row, cell.col, move)) {
                continue;
            }
            const GridPos next{.col = cell.col + move_col[move], .row = cell.row + move_row[move]};
            // Relies on moves 0 to 3 being the side steps and 4 to 7 the diagonals.
            const double through = given + (move < 4 ? 1.0 : std::sqrt(2.0));
            if (through < cost[size_t(grid.index_of(next))]) {
                cost[size_t(grid.index_of(next))] = through;
                open.push({through, grid.index_of(next)});
            }
        }
    }
    return std::nullopt;
}

// The terrain's blocked cells as WallGrid::copy_from reads a grid.
struct TerrainView {
    // Held by reference, so the terrain must outlive the view.
    const Terrain& terrain;
    int32_t rows() const { return terrain.get_row_count(); }
    int32_t cols() const { return terrain.get_column_count(); }
    bool blocked(int32_t row, int32_t col) const { return terrain.is_blocked(row, col); }
};
