/*
 * Sums the intervals between start and stop calls and refreshes the text at each stop.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/counter.h"

// Accumulates measured intervals and shows the total in microseconds.
class TimeTracker {
public:
    // Clears only the sum; the text keeps its old reading until the next stop.
    void reset() { total = 0; }
    void start() { start_time = monotonic_nanoseconds(); }
    void stop()
    {
        elapsed = monotonic_nanoseconds() - start_time;
        total += elapsed;
        // Whole microseconds only: 2,500 ns shows as 2.
        text = std::to_string(total / 1000) + unit;
    }
    const std::string& get_text() const { return text; }
    int64_t get_total_nanoseconds() const { return total; }

private:
    int64_t start_time = 0;
    int64_t elapsed = 0;
    int64_t total = 0;
    std::string text;
    std::string unit = " \u00b5s";
};
