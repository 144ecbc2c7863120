#include <cmath>
#include <limits>
#include <queue>

#include "pathfinding/goal_bounding.h"

std::optional<GoalBounds> build_goal_bounds(const WallGrid& grid, const BuildControl& control)
{
    GoalBounds bounds;
    bounds.rows = grid.rows;
    bounds.cols = grid.cols;
    bounds.map_hash = grid.hash;
    bounds.walls = grid.walls;
    bounds.boxes.assign(grid.cell_count() * 8, BoundingBox{});
    const int32_t cells = int32_t(grid.cell_count());

    // The legal moves of every cell, and each move's step in cell indices.
    std::vector<uint8_t> legal(size_t(cells), 0);
    int32_t open = 0;
    for (int32_t index = 0; index < cells; ++index) {
        const GridPos at = grid.cell_of(index);
        if (grid.walls[size_t(index)] != 0) {
            continue;
        }
        ++open;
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

    // Exact comparisons matter here (a tie must not be broken by rounding),
    // and sums of 1 and sqrt(2) over a map's paths stay far apart in doubles.
    std::vector<double> distance(size_t(cells), 0.0);
    std::vector<uint32_t> seen(size_t(cells), 0);
    std::vector<int8_t> first_move(size_t(cells), -1);
    using Item = std::pair<double, int32_t>;
    std::vector<Item> storage;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> frontier(std::greater<Item>{}, std::move(storage));

    int32_t done = 0;
    int reported = 0;
    uint32_t round = 0;
    for (int32_t source = 0; source < cells; ++source) {
        if (grid.walls[size_t(source)] != 0) {
            continue;
        }
        if (control.cancelled()) {
            return std::nullopt;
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
        ++done;
        const int percent = int(int64_t(done) * 100 / open);
        if (control.progress && percent / 10 > reported / 10) {
            reported = percent;
            control.progress(percent);
        }
    }
    return bounds;
}
