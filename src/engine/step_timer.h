#pragma once
#include <cstdint>

#include "engine/counter.h"

// Variable-step frame timer: one update per tick, each at most 0.1 s long.
// The time control may ask for several updates in a tick, for none, or for
// updates shorter than the frame; frames per second counts ticks that updated.
class StepTimer {
public:
    static constexpr uint64_t ticks_per_second = 10'000'000;

    explicit StepTimer(const Counter& counter);

    // Measures the time since the previous tick and runs `update` `updates`
    // times, each with that time divided by `divisor`.
    template <typename Update>
    void tick(Update&& update, uint32_t updates = 1, uint32_t divisor = 1)
    {
        const uint64_t delta = measure();
        for (uint32_t i = 0; i < updates; ++i) {
            begin_update(delta / divisor);
            update();
        }
        count_frame(updates != 0);
    }

    // Forget the time spent suspended.
    void reset_after_suspend();

    double elapsed_seconds() const { return static_cast<double>(elapsed_ticks) * 1e-7; }
    uint64_t get_elapsed_ticks() const { return elapsed_ticks; }
    // Length of the last tick (clamped), whether or not it updated.
    uint64_t get_frame_ticks() const { return frame_ticks; }
    uint64_t get_total_ticks() const { return total_ticks; }
    uint32_t get_frame_count() const { return frame_count; }
    uint32_t get_frames_per_second() const { return frames_per_second; }

private:
    // Counter time since the previous tick, clamped and converted to ticks.
    uint64_t measure();
    void begin_update(uint64_t delta);
    void count_frame(bool updated);

    const Counter& counter;
    uint64_t counter_frequency;
    uint64_t last_counter;
    uint64_t max_delta;
    uint64_t frame_ticks = 0;
    uint64_t elapsed_ticks = 0;
    uint64_t total_ticks = 0;
    uint64_t left_over_ticks = 0;
    uint32_t frame_count = 0;
    uint32_t frames_per_second = 0;
    uint32_t frames_this_second = 0;
    uint64_t second_counter = 0;
};
