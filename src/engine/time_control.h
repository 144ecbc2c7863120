#pragma once
#include <cstdint>
#include <string>

// Pause, single step and simulation speed, applied by the engine tick.
// Speeds run from a quarter to four times the normal speed in powers of two.
// Faster runs several updates per tick, each as long as the frame, and slower
// runs one shorter update, so no update is ever longer than the frame timer's
// 0.1 s cap and every agent and search sees the steps it sees at normal speed.
class TimeControl {
public:
    static constexpr int slowest = -2;
    static constexpr int fastest = 2;

    // How the next tick updates: `updates` updates, each the frame's length
    // divided by `divisor`; no update while paused (unless a step is due).
    struct Plan {
        uint32_t updates = 1;
        uint32_t divisor = 1;
    };

    void toggle_pause() { paused = !paused; }
    // While paused, the next tick performs exactly one update.
    void request_step();
    void slower();
    void faster();

    bool is_paused() const { return paused; }
    // log2 of the speed: -2 (a quarter) to 2 (four times).
    int speed_level() const { return level; }
    double speed() const;
    bool is_normal() const { return !paused && level == 0; }

    // The plan for the tick about to run; a pending step is used up.
    Plan take_plan();

    // "Speed 2x", "Speed 0.25x, Paused", "Paused"; empty at normal speed and running.
    std::string status_text() const;

private:
    bool paused = false;
    bool step_pending = false;
    int level = 0;
};
