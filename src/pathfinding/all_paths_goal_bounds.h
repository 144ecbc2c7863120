#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/search_method.h"
#include "pathfinding/wall_grid.h"

// The cells where a jump of JPS+ (jps_plus.h) may end: a straight jump where
// a cell entered along a row or column lies beside a cell that the cell
// before could not reach directly; a diagonal one where a straight run on
// meets such a cell. Grid indices, in order.
std::vector<int32_t> jump_points(const WallGrid& grid);

// Goal Bounding tables for JPS+ in which a goal lies in the box of every move
// that starts one of its shortest paths, not only of the first one found: a
// search that follows only some of the moves from a cell keeps a shortest
// path as long as it may follow any move that starts one. Only the jump
// points get such boxes, one search from each; every other open cell gets a
// box of the whole map for each legal move, so that a search prunes nothing
// there (its start, the cells where it turns towards its goal). The same
// layout and file format as build_goal_bounds; the jump points are shared
// among the cores. Nothing when the build was cancelled.
std::optional<GoalBounds> build_jump_point_goal_bounds(const WallGrid& grid, const BuildControl& control = {});
