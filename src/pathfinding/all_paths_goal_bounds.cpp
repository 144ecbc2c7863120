/*
 * Finds the jump points of a grid from JPS+ distances and builds goal boxes around them. The
 * tables are first filled with whole-map boxes for the legal moves of every open cell; then one
 * search per jump point works on that cell's own eight boxes.
 */
#include "pathfinding/all_paths_goal_bounds.h"

#include "pathfinding/goal_bounds_search.h"
#include "pathfinding/jps_plus.h"
#include "pathfinding/source_sweep.h"

std::vector<int32_t> jump_points(const WallGrid& grid)
{
    JpsPlus jps;
    jps.prepare(grid, {});
    std::vector<int32_t> points;
    for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
        const GridPos at = grid.cell_of(index);
        if (!grid.open(at)) {
            continue;
        }
        bool jump_point = false;
        // Only the four straight moves are tested. A cell counts when a straight jump leads on
        // from it, or when one from the open neighbour behind it ends here after a single step.
        for (int m = 0; m < 4 && !jump_point; ++m) {
            const GridPos before{.col = at.col - move_col[m], .row = at.row - move_row[m]};
            jump_point = jps.jump_distance(at, m) > 0 || (grid.open(before) && jps.jump_distance(before, m) == 1);
        }
        if (jump_point) {
            points.push_back(index);
        }
    }
    return points;
}

std::optional<GoalBounds> build_jump_point_goal_bounds(const WallGrid& grid, const BuildControl& control)
{
    GoalBounds bounds = empty_goal_bounds(grid);
    // Both ends are inclusive: 50 rows give 0 to 49.
    const BoundingBox whole_map{0, int16_t(grid.rows - 1), 0, int16_t(grid.cols - 1)};
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t col = 0; col < grid.cols; ++col) {
            if (!grid.open(row, col)) {
                continue;
            }
            // Eight boxes per cell, one per move: move 3 of cell 5 is box 43.
            BoundingBox* const boxes = &bounds.boxes[size_t(grid.index_of({.col = col, .row = row})) * 8];
            for (int m = 0; m < 8; ++m) {
                if (move_allowed(grid, row, col, m)) {
                    boxes[m] = whole_map;
                }
            }
        }
    }
    const std::vector<int32_t> sources = jump_points(grid);
    // Each index occurs once in the sources, so searches running side by side are given separate
    // boxes.
    const bool made = sweep<AllPathsSearch>(grid, sources.size(), control, [&](AllPathsSearch& search, size_t i) {
        return search.fill(grid, sources[i], &bounds.boxes[size_t(sources[i]) * 8], control.cancel);
    });
    if (!made) {
        return std::nullopt;
    }
    return bounds;
}
