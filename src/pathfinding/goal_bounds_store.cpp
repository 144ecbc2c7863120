/*
 * Finds the tables for a grid from the cheapest source that has them. prepare() tries the current
 * tables, then those kept in `recent`, then the cache file, and builds only when these fail.
 * `bounds` shares its object with an entry of `recent`, so switching maps copies no tables.
 * `verified_revision` ties `bounds` to a grid revision and lets repeated calls skip comparing
 * walls.
 */
#include "pathfinding/goal_bounds_store.h"

#include "engine/log.h"
#include "pathfinding/goal_bounds_file.h"

namespace {

// The hash comes first as the cheap way out; the full wall comparison at the end keeps two maps
// with the same hash from sharing tables.
bool same_map(const GoalBounds& bounds, const WallGrid& grid)
{
    return bounds.map_hash == grid.hash && bounds.rows == grid.rows && bounds.cols == grid.cols &&
           bounds.walls == grid.walls;
}

} // namespace

GoalBoundsStore::GoalBoundsStore(Kind store_kind, std::function<std::filesystem::path()> folder)
    : kind(std::move(store_kind)), cache_folder(std::move(folder))
{
}

std::string GoalBoundsStore::refusal(const WallGrid& grid) const
{
    if (fits(grid)) {
        return {};
    }
    // The need is rounded up: one byte over 512 MiB is reported as 513, where plain division would
    // give 512, the limit itself.
    constexpr uint64_t mib = uint64_t(1) << 20;
    return std::string(kind.label) + " tables for this map would need " +
           std::to_string((table_bytes(grid) + mib - 1) / mib) + " MiB, more than the " +
           std::to_string(memory_limit / mib) + " MiB allowed";
}

bool GoalBoundsStore::holds(const WallGrid& grid) const
{
    return bounds && same_map(*bounds, grid);
}

bool GoalBoundsStore::in_memory(const WallGrid& grid) const
{
    // Revision 0 never takes the shortcut, since `verified_revision` is also 0 when nothing has
    // been verified.
    if ((bounds && grid.revision != 0 && grid.revision == verified_revision) || holds(grid)) {
        return true;
    }
    for (const std::shared_ptr<const GoalBounds>& kept : recent) {
        if (same_map(*kept, grid)) {
            return true;
        }
    }
    return false;
}

bool GoalBoundsStore::prepare(const WallGrid& grid, const BuildControl& control)
{
    // Comparing the walls themselves takes a while on large maps; once per revision is enough.
    if (bounds && grid.revision != 0 && grid.revision == verified_revision) {
        return true;
    }
    if (holds(grid)) {
        verified_revision = grid.revision;
        return true;
    }
    // From here on a false return leaves current() null, while the old tables stay in `recent`.
    bounds.reset();
    verified_revision = 0;
    for (auto kept = recent.begin(); kept != recent.end(); ++kept) {
        if (same_map(**kept, grid)) {
            bounds = *kept;
            // `bounds` takes its share first, because erase() invalidates `kept`; the move to the
            // back marks these tables as the newest.
            recent.erase(kept);
            recent.push_back(bounds);
            verified_revision = grid.revision;
            return true;
        }
    }
    const uint64_t bytes = table_bytes(grid);
    if (bytes > memory_limit) {
        return false;
    }

    auto tables = std::make_shared<GoalBounds>();
    const std::filesystem::path folder = cache_folder ? cache_folder() : std::filesystem::path();
    const std::filesystem::path file = folder.empty() ? std::filesystem::path() : kind.file_path(folder, grid.hash);
    std::string problem;
    if (!file.empty() && read_goal_bounds_file(file, grid, *tables, problem, kind.file_version)) {
        ++loaded;
    } else {
        const std::string label(kind.label);
        if (!problem.empty()) {
            log_line("    Ignoring the " + label + " cache " + file.string() + ": " + problem);
        }
        const bool large = grid.open_count() >= progress_threshold;
        if (large) {
            log_line("    Building " + label + " tables for a " + std::to_string(grid.rows) + " x " +
                     std::to_string(grid.cols) + " map...");
        }
        BuildControl logged;
        logged.cancel = control.cancel;
        logged.progress = [&](int percent) {
            if (large) {
                log_line("    " + label + " tables: " + std::to_string(percent) + "%");
            }
            if (control.progress) {
                control.progress(percent);
            }
        };
        // Without a result nothing is counted, written or kept.
        std::optional<GoalBounds> made = kind.build(grid, logged);
        if (!made) {
            return false;
        }
        *tables = std::move(*made);
        ++built;
        if (!file.empty() && !write_goal_bounds_file(file, *tables, kind.file_version)) {
            log_line("Error writing file " + file.string());
        }
    }

    // Older tables make room for the new ones within the limit.
    uint64_t kept_bytes = bytes;
    // Walks from newest to oldest. base() points one past `kept`, so the erase takes that entry
    // and everything older: with A, B, C kept, if B breaks the limit, A and B go and C stays.
    for (auto kept = recent.rbegin(); kept != recent.rend(); ++kept) {
        kept_bytes += (*kept)->walls.size() * (8 * sizeof(BoundingBox) + 1);
        if (kept_bytes > memory_limit) {
            recent.erase(recent.begin(), kept.base());
            break;
        }
    }
    constexpr size_t most_kept = 4;
    // Leaves three entries, so that the new one makes four.
    if (recent.size() >= most_kept) {
        recent.erase(recent.begin(), recent.end() - (most_kept - 1));
    }
    bounds = tables;
    recent.push_back(bounds);
    verified_revision = grid.revision;
    return true;
}
