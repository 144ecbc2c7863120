#include "pathfinding/astar_method.h"

bool AStarMethod::begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter)
{
    return search.begin(WallGridView{grid}, request.start, request.goal, request.heuristic, request.weight,
                        request.single_step, painter);
}

PathOutcome AStarMethod::run(const WallGrid& grid, SearchPainter& painter)
{
    // Without painting, the search is compiled without the painter's test per node.
    if (!painter.paints()) {
        NoPainter none;
        return search.run(WallGridView{grid}, none);
    }
    return search.run(WallGridView{grid}, painter);
}
