#include "pathfinding/all_paths_goal_bounds.h"

#include "pathfinding/goal_bounds_search.h"
#include "pathfinding/source_sweep.h"

std::vector<int32_t> straight_jump_points(const WallGrid& grid)
{
    std::vector<int32_t> points;
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t col = 0; col < grid.cols; ++col) {
            if (!grid.open(row, col)) {
                continue;
            }
            bool jump_point = false;
            for (int m = 0; m < 4 && !jump_point; ++m) {
                // Entering (row, col) with move m from the cell before: a side
                // cell open here but blocked beside the cell before.
                const int32_t dr = move_row[m], dc = move_col[m];
                const int32_t pr = row - dr, pc = col - dc;
                if (!grid.open(pr, pc)) {
                    continue;
                }
                for (const int32_t s : {1, -1}) {
                    const int32_t qr = dc * s, qc = dr * s;
                    jump_point = jump_point || (grid.open(row + qr, col + qc) && !grid.open(pr + qr, pc + qc));
                }
            }
            if (jump_point) {
                points.push_back(grid.index_of({.col = col, .row = row}));
            }
        }
    }
    return points;
}

std::optional<GoalBounds> build_jump_point_goal_bounds(const WallGrid& grid, const BuildControl& control)
{
    GoalBounds bounds;
    bounds.rows = grid.rows;
    bounds.cols = grid.cols;
    bounds.map_hash = grid.hash;
    bounds.walls = grid.walls;
    bounds.boxes.assign(grid.cell_count() * 8, BoundingBox{});
    const BoundingBox whole_map{0, int16_t(grid.rows - 1), 0, int16_t(grid.cols - 1)};
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t col = 0; col < grid.cols; ++col) {
            if (!grid.open(row, col)) {
                continue;
            }
            BoundingBox* const boxes = &bounds.boxes[size_t(grid.index_of({.col = col, .row = row})) * 8];
            for (int m = 0; m < 8; ++m) {
                if (move_allowed(grid, row, col, m)) {
                    boxes[m] = whole_map;
                }
            }
        }
    }
    const std::vector<int32_t> sources = straight_jump_points(grid);
    const bool made = sweep<AllPathsSearch>(grid, sources.size(), control, [&](AllPathsSearch& search, size_t i) {
        return search.fill(grid, sources[i], &bounds.boxes[size_t(sources[i]) * 8], control.cancel);
    });
    if (!made) {
        return std::nullopt;
    }
    return bounds;
}
