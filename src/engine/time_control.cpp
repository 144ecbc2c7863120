/*
 * Keeps the speed as a power of two and turns it, with pause and step requests, into a plan for
 * each tick.
 */
#include "engine/time_control.h"

#include <algorithm>

void TimeControl::request_step()
{
    if (paused) {
        step_pending = true;
    }
}

void TimeControl::slower()
{
    level = std::max(level - 1, slowest);
}

void TimeControl::faster()
{
    level = std::min(level + 1, fastest);
}

double TimeControl::speed() const
{
    return level >= 0 ? static_cast<double>(1u << level) : 1.0 / static_cast<double>(1u << -level);
}

TimeControl::Plan TimeControl::take_plan()
{
    const uint32_t divisor = level < 0 ? 1u << -level : 1u;
    if (paused) {
        const bool step = step_pending;
        // Clearing the request makes one step give one update.
        step_pending = false;
        return {step ? 1u : 0u, divisor};
    }
    // Level 2 gives 4 updates with divisor 1; level -2 gives 1 update with divisor 4.
    return {level > 0 ? 1u << level : 1u, divisor};
}

std::string TimeControl::status_text() const
{
    std::string text;
    if (level != 0) {
        static const char* const names[] = {"0.25", "0.5", "1", "2", "4"};
        // Level -1 reads index 1, "0.5".
        text = std::string("Speed ") + names[level - slowest] + "x";
    }
    if (paused) {
        text += text.empty() ? "Paused" : ", Paused";
    }
    return text;
}
