#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/grid_search.h"
#include "pathfinding/path_query.h"
#include "pathfinding/search_painter.h"
#include "pathfinding/wall_grid.h"

// Builds the Goal Bounding tables of `grid`: one Dijkstra search from every
// open cell, each goal reached going into the box of the first move of its
// shortest path (the first such path found when several tie). `progress`,
// when set, hears the percentage done whenever it grows by ten.
GoalBounds build_goal_bounds(const WallGrid& grid, const std::function<void(int)>& progress = {});

// A* that follows from each cell only the moves whose box holds the goal.
// Every goal lies in the box of a move that starts one of its shortest
// paths, so a shortest path survives the pruning. The tables come from
// memory, from the disk cache or are built, and maps whose tables would not
// fit in `memory_limit` are refused.
class GoalBounding {
public:
    static constexpr uint64_t memory_limit = uint64_t(512) << 20;
    // Maps of at least this many open cells log their progress while building.
    static constexpr int32_t progress_threshold = 4096;
    // What the tables of `grid` take in memory.
    static uint64_t table_bytes(const WallGrid& grid) { return grid.cell_count() * (8 * sizeof(BoundingBox) + 1); }

    // Makes the tables of `grid` current. `cache_folder` (may be empty: no
    // disk cache) is where they are looked for and written after a build.
    // False when they would exceed the memory limit.
    bool prepare(const WallGrid& grid, const std::filesystem::path& cache_folder);
    const GoalBounds* current() const { return bounds.get(); }

    // Like GridSearch::begin; false also when the map is refused.
    bool begin(const WallGrid& grid, GridPos start, GridPos goal, int32_t heuristic, float weight, bool single_step,
               SearchPainter& painter, const std::filesystem::path& cache_folder);
    PathOutcome run(const WallGrid& grid, SearchPainter& painter);
    void build_path(std::vector<GridPos>& path) const { search.build_path(path); }
    void abandon() { search.abandon(); }
    uint64_t expanded_count() const { return search.expanded_count(); }

    // How often tables were built, and read from the disk cache.
    uint64_t build_count() const { return built; }
    uint64_t load_count() const { return loaded; }

private:
    // The tables of recent maps (doors toggling back and forth), newest last.
    std::vector<std::shared_ptr<const GoalBounds>> recent;
    std::shared_ptr<const GoalBounds> bounds;
    std::filesystem::path folder;
    GridSearch search;
    GridPos goal_cell;
    uint64_t built = 0;
    uint64_t loaded = 0;
};
