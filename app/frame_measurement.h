#pragma once
#include <chrono>
#include <cstdint>

class GlRenderer;

// Times a run of frames: after a warm-up, the wall time, the process's and the
// main thread's CPU time and the heap allocations over a fixed number of
// updates, logged as one line with the last frame's draw calls.
class FrameMeasurement {
public:
    static constexpr uint64_t warm_up_updates = 120;
    static constexpr uint64_t measured_updates = 600;

    // Called once per update; true once the report is logged.
    bool on_update(uint64_t update, const GlRenderer& renderer);

private:
    struct Sample {
        uint64_t update = 0;
        std::chrono::steady_clock::time_point wall;
        double process_cpu = 0.0;
        double thread_cpu = 0.0;
        int64_t allocations = 0;
    };

    static Sample take(uint64_t update);
    static void report(const Sample& from, const Sample& to, const GlRenderer& renderer);

    Sample start;
    bool measuring = false;
};
