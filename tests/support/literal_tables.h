#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/heuristics.h"
#include "pathfinding/wall_grid.h"

// The table builds of the preprocessed methods in their first, plain form,
// kept as references: the program's builds must give exactly these tables.

// Floyd-Warshall over the open cells, numbered in row-major order.
struct LiteralFloydWarshall {
    static constexpr uint8_t no_move = 0xFF;

    explicit LiteralFloydWarshall(const WallGrid& grid)
    {
        compact_of.assign(grid.cell_count(), -1);
        for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
            if (grid.walls[size_t(index)] == 0) {
                compact_of[size_t(index)] = int32_t(cell_of.size());
                cell_of.push_back(index);
            }
        }
        n = cell_of.size();
        constexpr float unreachable = std::numeric_limits<float>::infinity();
        distances.assign(n * n, unreachable);
        first_moves.assign(n * n, no_move);
        for (size_t i = 0; i < n; ++i) {
            distances[i * n + i] = 0.0f;
            const GridPos at = grid.cell_of(cell_of[i]);
            for (int m = 0; m < 8; ++m) {
                if (move_allowed(grid, at.row, at.col, m)) {
                    const size_t j = size_t(
                        compact_of[size_t(grid.index_of({.col = at.col + move_col[m], .row = at.row + move_row[m]}))]);
                    distances[i * n + j] = m < 4 ? 1.0f : diagonal_cost;
                    first_moves[i * n + j] = uint8_t(m);
                }
            }
        }

        for (size_t k = 0; k < n; ++k) {
            const float* const through = &distances[k * n];
            for (size_t i = 0; i < n; ++i) {
                const float to_k = distances[i * n + k];
                if (to_k == unreachable || i == k) {
                    continue;
                }
                float* const row = &distances[i * n];
                uint8_t* const moves = &first_moves[i * n];
                const uint8_t towards_k = moves[k];
                for (size_t j = 0; j < n; ++j) {
                    const float via = to_k + through[j];
                    const bool shorter = via < row[j];
                    row[j] = shorter ? via : row[j];
                    moves[j] = shorter ? towards_k : moves[j];
                }
            }
        }
    }

    size_t n = 0;
    std::vector<int32_t> compact_of; // cell index -> open cell number, -1 for walls
    std::vector<int32_t> cell_of;    // open cell number -> cell index
    std::vector<float> distances;    // n x n
    std::vector<uint8_t> first_moves;
};

// Goal Bounding: one Dijkstra search from every open cell (a binary heap of
// double distances), each goal reached going into the box of the first move
// of its shortest path, the first such path found when several tie. With
// `every` above 1, only from every so many open cells (a sample for timing).
inline GoalBounds literal_goal_bounds(const WallGrid& grid, int32_t every = 1)
{
    GoalBounds bounds = empty_goal_bounds(grid);
    const int32_t cells = int32_t(grid.cell_count());

    std::vector<uint8_t> legal(size_t(cells), 0);
    for (int32_t index = 0; index < cells; ++index) {
        const GridPos at = grid.cell_of(index);
        if (grid.walls[size_t(index)] != 0) {
            continue;
        }
        for (int m = 0; m < 8; ++m) {
            legal[size_t(index)] |= uint8_t(move_allowed(grid, at.row, at.col, m)) << m;
        }
    }
    int32_t offset[8];
    double cost[8];
    for (int m = 0; m < 8; ++m) {
        offset[m] = move_row[m] * grid.cols + move_col[m];
        cost[m] = m < 4 ? 1.0 : std::sqrt(2.0);
    }

    std::vector<double> distance(size_t(cells), 0.0);
    std::vector<uint32_t> seen(size_t(cells), 0);
    std::vector<int8_t> first_move(size_t(cells), -1);
    using Item = std::pair<double, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> frontier;

    uint32_t round = 0;
    int32_t open = 0;
    for (int32_t source = 0; source < cells; ++source) {
        if (grid.walls[size_t(source)] != 0 || open++ % every != 0) {
            continue;
        }
        ++round;
        seen[size_t(source)] = round;
        distance[size_t(source)] = 0.0;
        first_move[size_t(source)] = -1;
        frontier.push({0.0, source});
        BoundingBox* const boxes = &bounds.boxes[size_t(source) * 8];
        while (!frontier.empty()) {
            const auto [d, at] = frontier.top();
            frontier.pop();
            if (d > distance[size_t(at)]) {
                continue;
            }
            if (at != source) {
                const GridPos cell = grid.cell_of(at);
                boxes[first_move[size_t(at)]].add(cell.row, cell.col);
            }
            uint32_t moves = legal[size_t(at)];
            while (moves != 0) {
                const int m = __builtin_ctz(moves);
                moves &= moves - 1;
                const int32_t next = at + offset[m];
                const double nd = d + cost[m];
                if (seen[size_t(next)] != round || nd < distance[size_t(next)]) {
                    seen[size_t(next)] = round;
                    distance[size_t(next)] = nd;
                    first_move[size_t(next)] = at == source ? int8_t(m) : first_move[size_t(at)];
                    frontier.push({nd, next});
                }
            }
        }
    }
    return bounds;
}
