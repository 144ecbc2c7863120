/*
 * Pairs a jump point search with a store of goal boxes, and neither works alone here. Preparing
 * fills both tables, beginning starts the search only on a map the store accepts, and each run
 * lends the store's current boxes to the search before advancing it.
 */
#include "pathfinding/jps_plus_goal_bounding.h"

#include <cstdio>

#include "pathfinding/all_paths_goal_bounds.h"

namespace {

// 2: boxes at the jump points only (version 1 had them at every cell).
constexpr uint32_t jump_point_boxes_version = 2;

} // namespace

std::filesystem::path jps_goal_bounds_file_path(const std::filesystem::path& folder, uint64_t map_hash)
{
    char name[64];
    // The hash is zero-padded to 16 digits, so the name has 40 characters and fits the buffer.
    std::snprintf(name, sizeof name, "JPSPlusGoalBounding_%016llx.bin", static_cast<unsigned long long>(map_hash));
    return folder / name;
}

JpsPlusGoalBounding::JpsPlusGoalBounding(std::function<std::filesystem::path()> cache_folder)
    : store({"JPS+ Goal Bounding", jps_goal_bounds_file_path,
             [](const WallGrid& grid, const BuildControl& control) { return build_jump_point_goal_bounds(grid, control); },
             jump_point_boxes_version},
            std::move(cache_folder))
{
}

bool JpsPlusGoalBounding::begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter)
{
    // Refused maps are checked first so that nothing is painted for them.
    if (!store.fits(grid)) {
        // Ends any earlier search, so a refused request cannot leave it active.
        jps.abandon();
        return false;
    }
    return jps.begin(grid, request, painter);
}

bool JpsPlusGoalBounding::prepare(const WallGrid& grid, const BuildControl& control)
{
    // When the jump distances fail to prepare, the boxes are not attempted.
    return jps.prepare(grid, control) && store.prepare(grid, control);
}

PathOutcome JpsPlusGoalBounding::run(const WallGrid& grid, SearchPainter& painter)
{
    const GoalBounds* bounds = store.current();
    // prepare() has compared the walls themselves.
    if (!bounds || bounds->map_hash != grid.hash || bounds->rows != grid.rows || bounds->cols != grid.cols) {
        jps.abandon();
        return PathOutcome::Impossible;
    }
    // Set again on every run, so single steps use the boxes just checked.
    jps.prune_with(bounds);
    return jps.run(grid, painter);
}
