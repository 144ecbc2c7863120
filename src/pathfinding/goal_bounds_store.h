#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/search_method.h"
#include "pathfinding/wall_grid.h"

// Bounding boxes of one kind for a searcher: those of recent maps (doors
// toggling back and forth) from memory, else from the disk cache, else built
// and written to the cache. Maps whose tables would not fit in
// `memory_limit` are refused.
class GoalBoundsStore {
public:
    static constexpr uint64_t memory_limit = uint64_t(512) << 20;
    // Maps of at least this many open cells log their progress while building.
    static constexpr int32_t progress_threshold = 4096;
    // What the tables of `grid` take in memory.
    static uint64_t table_bytes(const WallGrid& grid) { return grid.cell_count() * (8 * sizeof(BoundingBox) + 1); }

    struct Kind {
        std::string_view label; // "Goal Bounding": in the log lines and the refusal
        std::function<std::filesystem::path(const std::filesystem::path& folder, uint64_t map_hash)> file_path;
        std::function<std::optional<GoalBounds>(const WallGrid&, const BuildControl&)> build;
        uint32_t file_version; // see goal_bounds_file.h
    };

    // `cache_folder` says where the tables are cached; it may be empty or
    // give an empty path (no disk cache).
    GoalBoundsStore(Kind kind, std::function<std::filesystem::path()> cache_folder);

    // Why `grid` is refused (its tables are too large); empty when it is not.
    std::string refusal(const WallGrid& grid) const;
    bool fits(const WallGrid& grid) const { return table_bytes(grid) <= memory_limit; }

    // Makes the tables of `grid` current. False when they would exceed the
    // memory limit or the build was cancelled.
    bool prepare(const WallGrid& grid, const BuildControl& control);
    // The current tables; null before the first prepare().
    const GoalBounds* current() const { return bounds.get(); }
    bool holds(const WallGrid& grid) const;
    // prepare(grid) would find the tables in memory, neither reading nor building them.
    bool in_memory(const WallGrid& grid) const;

    // How often tables were built, and read from the disk cache.
    uint64_t build_count() const { return built; }
    uint64_t load_count() const { return loaded; }

private:
    Kind kind;
    std::function<std::filesystem::path()> cache_folder;
    std::vector<std::shared_ptr<const GoalBounds>> recent; // newest last
    std::shared_ptr<const GoalBounds> bounds;
    uint64_t verified_revision = 0; // of the last grid found to hold the walls of `bounds`
    uint64_t built = 0;
    uint64_t loaded = 0;
};
