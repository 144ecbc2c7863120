#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/search_method.h"
#include "pathfinding/wall_grid.h"

// Runs `fill(search, i)` for every i below `count`, the work shared among
// the processor's cores. `Search` is made once per thread from the grid;
// `fill` returns false when it stopped for the cancel flag, which it looks at
// often. Each source's result depends on nothing but the map, so results are
// the same whatever thread makes them. Progress is reported on the calling
// thread exactly as one thread taking the sources in order would: the
// percentage of sources done, each time it enters a new tenth. False when the
// sweep was cancelled.
template <class Search, class Fill>
bool sweep(const WallGrid& grid, size_t count, const BuildControl& control, Fill fill)
{
    size_t counted = 0;
    int reported = 0;
    auto report = [&](size_t finished) {
        for (; counted < finished; ++counted) {
            const int percent = int(int64_t(counted + 1) * 100 / int64_t(count));
            if (control.progress && percent / 10 > reported / 10) {
                reported = percent;
                control.progress(percent);
                if (control.cancelled()) {
                    return; // as one thread would: it looks at the cancel before its next sources
                }
            }
        }
    };

    constexpr size_t sources_per_claim = 16;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::atomic<bool> stopped{false};
    auto work = [&](bool calling_thread) {
        Search search(grid);
        for (;;) {
            if (control.cancelled()) {
                stopped = true;
            }
            const size_t begin = stopped ? count : next.fetch_add(sources_per_claim);
            if (begin >= count) {
                return;
            }
            const size_t end = std::min(count, begin + sources_per_claim);
            for (size_t i = begin; i < end; ++i) {
                if (!fill(search, i)) {
                    stopped = true;
                    return;
                }
            }
            const size_t finished = done += end - begin;
            if (calling_thread) {
                report(finished);
            }
        }
    };

    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < threads && count > sources_per_claim; ++t) {
        try {
            helpers.emplace_back(work, false);
        } catch (const std::system_error&) {
            break; // fewer threads share the sources
        }
    }
    work(true);
    helpers.clear(); // joins
    if (stopped) {
        return false;
    }
    report(count);
    if (count == 0 && control.progress) {
        control.progress(100);
    }
    return true;
}

// Fills the boxes of every open cell of `grid`, one independent search per
// cell (see sweep): `Search` fills the eight boxes of one source cell with
// `bool fill(const WallGrid&, int32_t source, BoundingBox* boxes, const std::atomic<bool>* cancel)`.
// Nothing when the build was cancelled.
template <class Search>
std::optional<GoalBounds> sweep_sources(const WallGrid& grid, const BuildControl& control)
{
    GoalBounds bounds = empty_goal_bounds(grid);

    std::vector<int32_t> sources;
    for (int32_t index = 0; index < int32_t(grid.cell_count()); ++index) {
        if (grid.walls[size_t(index)] == 0) {
            sources.push_back(index);
        }
    }
    const bool made = sweep<Search>(grid, sources.size(), control, [&](Search& search, size_t i) {
        return search.fill(grid, sources[i], &bounds.boxes[size_t(sources[i]) * 8], control.cancel);
    });
    if (!made) {
        return std::nullopt;
    }
    return bounds;
}
