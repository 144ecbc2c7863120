#include "pathfinding/grid_search.h"

void GridSearch::build_path(std::vector<GridPos>& path) const
{
    path.clear();
    if (goal_index < 0) {
        return;
    }
    // The walk ends at the start cell even if a negative weight ever re-listed
    // the start under a new parent, which would otherwise close a loop.
    int32_t at = goal_index;
    path.push_back(cell_of(at));
    while (at != start_index) {
        at = table[size_t(at)].parent;
        if (at < 0) {
            break;
        }
        path.push_back(cell_of(at));
    }
    std::reverse(path.begin(), path.end());
}
