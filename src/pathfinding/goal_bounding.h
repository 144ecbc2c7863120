#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/goal_bounds_store.h"
#include "pathfinding/grid_search.h"
#include "pathfinding/search_method.h"
#include "pathfinding/wall_grid.h"

// Builds the Goal Bounding tables of `grid`: one Dijkstra search from every
// open cell (the cells shared among the cores), each goal reached going into
// the box of the first move of its shortest path (the first such path found
// when several tie, see goal_bounds_build.cpp). `control` hears the
// percentage done whenever it grows by ten; nothing when the build was
// cancelled.
std::optional<GoalBounds> build_goal_bounds(const WallGrid& grid, const BuildControl& control = {});

// A* that follows from each cell only the moves whose box holds the goal.
// Every goal lies in the box of a move that starts one of its shortest
// paths, so a shortest path survives the pruning. The tables come from
// memory, from the disk cache or are built, and maps whose tables would not
// fit in the memory limit are refused.
class GoalBounding final : public SearchMethod {
public:
    static constexpr uint64_t memory_limit = GoalBoundsStore::memory_limit;

    // `cache_folder` says where the tables are looked for and written after a
    // build; it may be empty or give an empty path (no disk cache).
    explicit GoalBounding(std::function<std::filesystem::path()> cache_folder = {});

    std::string refusal(const WallGrid& grid) const override { return store.refusal(grid); }
    // Like GridSearch::begin; false also when the map is refused.
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override;
    bool prepare(const WallGrid& grid, const BuildControl& control) override { return store.prepare(grid, control); }
    bool slow_to_prepare(const WallGrid& grid) const override { return store.fits(grid) && !store.in_memory(grid); }
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override;
    void build_path(std::vector<GridPos>& path) const override { search.build_path(path); }
    void abandon() override { search.abandon(); }
    uint64_t work_count() const override { return search.expanded_count(); }
    uint64_t table_bytes(const WallGrid& map) const override { return GoalBoundsStore::table_bytes(map); }
    bool has_node_records() const override { return search.has_searched(); }
    std::optional<SearchNodeRecord> node_record(GridPos cell) const override { return search.record_of(cell); }
    std::optional<float> path_cost() const override { return search.path_cost(); }
    std::optional<OpenListView> open_list(size_t limit) const override
    {
        if (!search.has_searched()) {
            return std::nullopt;
        }
        return search.open_list(limit);
    }

    const GoalBounds* current() const { return store.current(); }
    // How often tables were built, and read from the disk cache.
    uint64_t build_count() const { return store.build_count(); }
    uint64_t load_count() const { return store.load_count(); }

private:
    GoalBoundsStore store;
    GridSearch search;
    GridPos goal_cell;
};
