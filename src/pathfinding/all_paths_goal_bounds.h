#pragma once
#include <optional>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/search_method.h"
#include "pathfinding/wall_grid.h"

// Goal Bounding tables in which a goal lies in the box of every move that
// starts one of its shortest paths, not only of the first one found: a search
// that follows only some of the moves from a cell (JPS+) keeps a shortest path
// as long as it may follow any move that starts one. The same layout and
// file format as build_goal_bounds; the sources are shared among the cores.
// Nothing when the build was cancelled.
std::optional<GoalBounds> build_all_paths_goal_bounds(const WallGrid& grid, const BuildControl& control = {});
