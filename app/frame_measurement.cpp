/*
 * Measures a fixed stretch of updates by sampling the clocks and the allocation count at each end
 * and logging the differences per frame. on_update() drives it by comparing the update number for
 * equality, so its caller has to pass the numbers without skipping one.
 */
#include "frame_measurement.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "allocation_counter.h"
#include "engine/log.h"
#include "gl_renderer.h"

namespace {

// Joins whole seconds and nanoseconds: 2 s and 500000000 ns give 2.5.
double cpu_seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

FrameMeasurement::Sample FrameMeasurement::take(uint64_t update)
{
    // The steady clock is not moved by changes to the system time. The process clock adds up all
    // threads and can outrun wall time; the thread clock covers only the calling thread, so both
    // samples must be taken on the same one.
    return {update, std::chrono::steady_clock::now(), cpu_seconds(CLOCK_PROCESS_CPUTIME_ID),
            cpu_seconds(CLOCK_THREAD_CPUTIME_ID), allocation_count()};
}

bool FrameMeasurement::on_update(uint64_t update, const GlRenderer& renderer)
{
    if (update == warm_up_updates) {
        start = take(update);
        measuring = true;
        return false;
    }
    // The closing sample falls on update 720, 120 + 600, and only if the opening one was taken.
    if (!measuring || update != warm_up_updates + measured_updates) {
        return false;
    }
    measuring = false;
    report(start, take(update), renderer);
    return true;
}

void FrameMeasurement::report(const Sample& from, const Sample& to, const GlRenderer& renderer)
{
    const double frames = static_cast<double>(to.update - from.update);
    const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
    const GlRenderer::FrameCounts calls = renderer.last_frame_counts();
    const std::string allocations =
        to.allocations < 0 ? "not counted" : std::to_string(static_cast<double>(to.allocations - from.allocations) / frames);
    char line[512];
    // 600 frames in 10 s print as 60.0 frames per second and 16.67 ms per frame.
    std::snprintf(line, sizeof(line),
                  "Performance: %.0f frames in %.2f s: %.1f frames per second, %.2f ms per frame, "
                  "CPU %.2f ms per frame (main thread %.2f ms); %zu cell instances, %zu line vertices; "
                  "draw calls: cells %d, lines %d, agents %d, sprites %d, text %d; allocations per frame %s",
                  frames, wall, frames / wall, 1000.0 * wall / frames, 1000.0 * (to.process_cpu - from.process_cpu) / frames,
                  1000.0 * (to.thread_cpu - from.thread_cpu) / frames, calls.cell_instances, calls.line_vertices,
                  calls.cells, calls.lines, calls.agents, calls.sprites, calls.text, allocations.c_str());
    log_line(line);
}
