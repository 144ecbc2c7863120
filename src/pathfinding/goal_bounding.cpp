#include "pathfinding/goal_bounding.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "pathfinding/goal_bounds_file.h"

namespace {

// Keeps the moves whose box holds the goal.
struct BoxFilter {
    const GoalBounds& bounds;
    GridPos goal;
    uint32_t operator()(GridPos cell) const { return bounds.allowed_moves(cell, goal); }
};

// GridSearch's grid: the walls of a WallGrid, whose hash serves as the revision.
struct Walls {
    const WallGrid& grid;
    int32_t rows() const { return grid.rows; }
    int32_t cols() const { return grid.cols; }
    bool blocked(int32_t row, int32_t col) const { return grid.blocked(row, col); }
    uint64_t revision() const { return grid.hash; }
};

bool same_map(const GoalBounds& bounds, const WallGrid& grid)
{
    return bounds.map_hash == grid.hash && bounds.rows == grid.rows && bounds.cols == grid.cols &&
           bounds.walls == grid.walls;
}

} // namespace

bool GoalBounding::prepare(const WallGrid& grid, const std::filesystem::path& cache_folder)
{
    if (bounds && same_map(*bounds, grid)) {
        return true;
    }
    bounds.reset();
    for (auto kept = recent.begin(); kept != recent.end(); ++kept) {
        if (same_map(**kept, grid)) {
            bounds = *kept;
            recent.erase(kept);
            recent.push_back(bounds);
            return true;
        }
    }
    const uint64_t bytes = table_bytes(grid);
    if (bytes > memory_limit) {
        return false;
    }

    auto tables = std::make_shared<GoalBounds>();
    const std::filesystem::path file = cache_folder.empty() ? std::filesystem::path() : goal_bounds_file_path(cache_folder, grid.hash);
    std::string problem;
    if (!file.empty() && read_goal_bounds_file(file, grid, *tables, problem)) {
        ++loaded;
    } else {
        if (!problem.empty()) {
            log_line("    Ignoring the Goal Bounding cache " + file.string() + ": " + problem);
        }
        const bool large = grid.open_count() >= progress_threshold;
        if (large) {
            log_line("    Building Goal Bounding tables for a " + std::to_string(grid.rows) + " x " +
                     std::to_string(grid.cols) + " map...");
        }
        *tables = build_goal_bounds(grid, [large](int percent) {
            if (large) {
                log_line("    Goal Bounding tables: " + std::to_string(percent) + "%");
            }
        });
        ++built;
        if (!file.empty() && !write_goal_bounds_file(file, *tables)) {
            log_line("Error writing file " + file.string());
        }
    }

    // Older tables make room for the new ones within the limit.
    uint64_t kept_bytes = bytes;
    for (auto kept = recent.rbegin(); kept != recent.rend(); ++kept) {
        kept_bytes += (*kept)->walls.size() * (8 * sizeof(BoundingBox) + 1);
        if (kept_bytes > memory_limit) {
            recent.erase(recent.begin(), kept.base());
            break;
        }
    }
    constexpr size_t most_kept = 4;
    if (recent.size() >= most_kept) {
        recent.erase(recent.begin(), recent.end() - (most_kept - 1));
    }
    bounds = tables;
    recent.push_back(bounds);
    return true;
}

bool GoalBounding::begin(const WallGrid& grid, GridPos start, GridPos goal, int32_t heuristic, float weight,
                         bool single_step, SearchPainter& painter, const std::filesystem::path& cache_folder)
{
    folder = cache_folder;
    goal_cell = goal;
    const Walls walls{grid};
    // Refused maps are checked first so that nothing is painted for them.
    if (table_bytes(grid) > memory_limit) {
        search.abandon();
        return false;
    }
    if (!search.begin(walls, start, goal, heuristic, weight, single_step, painter)) {
        return false;
    }
    if (!prepare(grid, folder)) {
        search.abandon();
        return false;
    }
    return true;
}

PathOutcome GoalBounding::run(const WallGrid& grid, SearchPainter& painter)
{
    if (!prepare(grid, folder)) { // a door may have moved between two single steps
        search.abandon();
        return PathOutcome::Impossible;
    }
    const Walls walls{grid};
    return search.run(walls, painter, BoxFilter{*bounds, goal_cell});
}
