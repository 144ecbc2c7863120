#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "pathfinding/goal_bounds_store.h"
#include "pathfinding/jps_plus.h"
#include "pathfinding/search_method.h"

// JPS+ that follows from each jump point only the moves whose box holds the
// goal, and lists a straight jump point only when one of the moves it would
// follow from there does, with boxes of all shortest paths
// (all_paths_goal_bounds.h): a shortest path JPS+ would find survives. Tables as for Goal Bounding: from
// memory, the disk cache ("JPSPlusGoalBounding_<map hash>.bin") or built.
class JpsPlusGoalBounding final : public SearchMethod {
public:
    explicit JpsPlusGoalBounding(std::function<std::filesystem::path()> cache_folder = {});

    std::string refusal(const WallGrid& grid) const override { return store.refusal(grid); }
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override;
    bool prepare(const WallGrid& grid, const BuildControl& control) override;
    bool slow_to_prepare(const WallGrid& grid) const override
    {
        return store.fits(grid) && (!store.in_memory(grid) || jps.slow_to_prepare(grid));
    }
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override;
    void build_path(std::vector<GridPos>& path) const override { jps.build_path(path); }
    void abandon() override { jps.abandon(); }
    uint64_t work_count() const override { return jps.work_count(); }
    bool has_node_records() const override { return jps.has_node_records(); }
    std::optional<SearchNodeRecord> node_record(GridPos cell) const override { return jps.node_record(cell); }
    std::optional<float> path_cost() const override { return jps.path_cost(); }
    std::string_view work_unit() const override { return jps.work_unit(); }
    std::optional<OpenListView> open_list(size_t limit) const override { return jps.open_list(limit); }
    void keep_expansions(bool on) override { jps.keep_expansions(on); }
    const std::vector<ListedNode>* expansions() const override { return jps.expansions(); }
    // The boxes and the jump distances they steer.
    uint64_t table_bytes(const WallGrid& map) const override
    {
        return GoalBoundsStore::table_bytes(map) + jps.table_bytes(map);
    }

    const GoalBounds* current() const { return store.current(); }
    uint64_t build_count() const { return store.build_count(); }
    uint64_t load_count() const { return store.load_count(); }

private:
    GoalBoundsStore store;
    JpsPlus jps;
};

// "JPSPlusGoalBounding_<16 hex digits of the map hash>.bin" in `folder`.
std::filesystem::path jps_goal_bounds_file_path(const std::filesystem::path& folder, uint64_t map_hash);
