/*
 * Runs the generic source sweep with the search that keeps one first move per cell.
 */
#include "pathfinding/goal_bounding.h"
#include "pathfinding/goal_bounds_search.h"
#include "pathfinding/source_sweep.h"

std::optional<GoalBounds> build_goal_bounds(const WallGrid& grid, const BuildControl& control)
{
    return sweep_sources<FirstPathSearch>(grid, control);
}
