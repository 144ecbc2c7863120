/*
 * Turns counter readings into clamped ticks of 100 ns and keeps the totals and the frame rate. In
 * a tick, measure comes first, begin_update runs once per update, and count_frame closes it.
 */
#include "engine/step_timer.h"

#include <stdexcept>

StepTimer::StepTimer(const Counter& counter_)
    : counter(counter_)
{
    counter_frequency = counter.frequency();
    if (counter_frequency == 0) {
        throw std::runtime_error("Querying the performance counter frequency failed");
    }
    last_counter = counter.now();
    max_delta = counter_frequency / 10;
}

uint64_t StepTimer::measure()
{
    const uint64_t now = counter.now();
    uint64_t delta = now - last_counter;
    // The real time is added before clamping, so long frames still count in full towards the
    // second.
    second_counter += delta;
    last_counter = now;

    if (delta > max_delta) {
        delta = max_delta;
    }
    // With a frequency of 1,000,000 and a delta of 16,000, this gives 160,000 ticks, or 16 ms.
    frame_ticks = delta * ticks_per_second / counter_frequency;
    return frame_ticks;
}

void StepTimer::begin_update(uint64_t delta)
{
    elapsed_ticks = delta;
    total_ticks += delta;
    left_over_ticks = 0;
    frame_count += 1;
}

void StepTimer::count_frame(bool updated)
{
    if (updated) {
        frames_this_second += 1;
    }
    if (second_counter >= counter_frequency) {
        frames_per_second = frames_this_second;
        frames_this_second = 0;
        // The remainder carries over into the next second.
        second_counter %= counter_frequency;
    }
}

void StepTimer::reset_after_suspend()
{
    last_counter = counter.now();
    left_over_ticks = 0;
    frames_per_second = 0;
    frames_this_second = 0;
    second_counter = 0;
}
