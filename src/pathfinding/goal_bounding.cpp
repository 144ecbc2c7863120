/*
 * Runs a grid search that asks a filter, cell by cell, which moves are worth following. The store
 * supplies the tables and the search keeps the progress; begin() saves the goal because run()
 * needs it to make the filter. The tables must be in the store before run(), which otherwise
 * abandons the search.
 */
#include "pathfinding/goal_bounding.h"

#include "pathfinding/goal_bounds_file.h"

namespace {

// Keeps the moves whose box holds the goal.
struct BoxFilter {
    const GoalBounds& bounds;
    GridPos goal;
    uint32_t operator()(GridPos cell) const { return bounds.allowed_moves(cell, goal); }
};

} // namespace

GoalBounding::GoalBounding(std::function<std::filesystem::path()> cache_folder)
    : store({"Goal Bounding", goal_bounds_file_path,
             [](const WallGrid& grid, const BuildControl& control) { return build_goal_bounds(grid, control); },
             goal_bounds_file_version},
            std::move(cache_folder))
{
}

bool GoalBounding::begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter)
{
    goal_cell = request.goal;
    // Refused maps are checked first so that nothing is painted for them.
    if (!store.fits(grid)) {
        // Drops a search left from an earlier begin(), so it is not carried on for this request.
        search.abandon();
        return false;
    }
    return search.begin(WallGridView{grid}, request.start, request.goal, request.heuristic, request.weight,
                        request.single_step, painter);
}

PathOutcome GoalBounding::run(const WallGrid& grid, SearchPainter& painter)
{
    const GoalBounds* bounds = store.current();
    // prepare() has compared the walls themselves.
    if (!bounds || bounds->map_hash != grid.hash || bounds->rows != grid.rows || bounds->cols != grid.cols) {
        search.abandon();
        return PathOutcome::Impossible;
    }
    // Made anew for each call, since it refers to tables the store owns.
    const BoxFilter filter{*bounds, goal_cell};
    if (!painter.paints()) {
        NoPainter none;
        return search.run(WallGridView{grid}, none, filter);
    }
    return search.run(WallGridView{grid}, painter, filter);
}
