#pragma once
#include <cstdint>

#include "engine/counter.h"

// Variable-step frame timer: one update per tick, each at most 0.1 s long.
class StepTimer {
public:
    static constexpr uint64_t ticks_per_second = 10'000'000;

    explicit StepTimer(const Counter& counter);

    // Measures the time since the previous tick and runs `update` once with it.
    template <typename Update>
    void tick(Update&& update)
    {
        measure();
        update();
        count_frame();
    }

    // Forget the time spent suspended.
    void reset_after_suspend();

    double elapsed_seconds() const { return static_cast<double>(elapsed_ticks) * 1e-7; }
    uint64_t get_elapsed_ticks() const { return elapsed_ticks; }
    uint64_t get_total_ticks() const { return total_ticks; }
    uint32_t get_frame_count() const { return frame_count; }
    uint32_t get_frames_per_second() const { return frames_per_second; }

private:
    void measure();
    void count_frame();

    const Counter& counter;
    uint64_t counter_frequency;
    uint64_t last_counter;
    uint64_t max_delta;
    uint64_t elapsed_ticks = 0;
    uint64_t total_ticks = 0;
    uint64_t left_over_ticks = 0;
    uint32_t frame_count = 0;
    uint32_t frames_per_second = 0;
    uint32_t frames_this_second = 0;
    uint64_t second_counter = 0;
};
