// Cancelling a table build as the window does (a click, a method or map
// change): the time on the calling thread from the cancel to the return of
// the call, for a Goal Bounding build of a 512 x 512 room map cancelled at
// several moments after it started. The cancelled build is set aside; its
// worker is joined by a later call once it has stopped. "stop_ms" is how long
// the worker took to stop after the cancel (polled every 0.1 ms, off the
// clock), "max_us" the longest timed return, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "pathfinding/astar_pather.h"
#include "pathfinding/path_query.h"
#include "project_table/headless_process.h"
#include "support/map_text.h"
#include "support/room_map.h"
#include "support/scratch_folder.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

constexpr int32_t goal_bounding = 3;
constexpr int32_t side = 512;

// Standard output goes to /dev/null while it lives: the build logs its start.
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved = -1;
};

// A process without a window on one 512 x 512 map of rooms of 16 cells.
class RoomWorld {
public:
    RoomWorld()
    {
        const BitGrid rooms = room_map(side, 16, 1);
        folder.write("Maps/rooms.json", map_text(side, side, [&](int r, int c) { return rooms.blocked(r, c); }));
        for (const char* needed : {"Tests", "Assets", "Source/Student/Project_1/Trees"}) {
            std::filesystem::create_directories(folder.path / needed);
        }
        const QuietStdout quiet;
        started = process.start({.folder = folder.path, .world = true}) &&
                  process.world().terrain->change_map(0) && process.world().terrain->get_row_count() == side;
    }
    ~RoomWorld()
    {
        const QuietStdout quiet;
        process.stop();
    }
    RoomWorld(const RoomWorld&) = delete;
    RoomWorld& operator=(const RoomWorld&) = delete;

    AStarPather& pather() { return *process.world().pather; }

    bool started = false;

private:
    ScratchFolder folder;
    HeadlessProcess process;
};

void BM_CancelGoalBoundingBuild512(benchmark::State& state)
{
    RoomWorld world;
    if (!world.started) {
        state.SkipWithError("the 512 x 512 map did not load");
        return;
    }
    const QuietStdout quiet;
    AStarPather& pather = world.pather();
    const auto moment = std::chrono::milliseconds(state.range(0));
    PathQuery query;
    query.settings.method = goal_bounding;
    query.may_wait_for_table = true;
    double longest = 0.0;
    double stopping = 0.0;
    for (auto _ : state) {
        if (!pather.awaiting_table(query)) {
            state.SkipWithError("no build started");
            break;
        }
        std::this_thread::sleep_for(moment);
        const auto cancelled = std::chrono::steady_clock::now();
        pather.cancel_table_build();
        const auto returned = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(returned - cancelled).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        while (pather.get_cancelled_build_count() > 0) {
            pather.collect_finished_build();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        stopping += std::chrono::duration<double>(std::chrono::steady_clock::now() - returned).count();
    }
    state.counters["max_us"] = longest * 1e6;
    state.counters["stop_ms"] = stopping * 1000.0 / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CancelGoalBoundingBuild512)
    ->ArgName("after_ms")
    ->Arg(0)
    ->Arg(5)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
