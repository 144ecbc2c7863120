#pragma once
#include <cstdint>

// With --trace: twice per simulated second one line with the number of
// updates, the simulated time and the client size, so a person (or a test)
// can see the simulation advance, pause while minimised and follow resizes.
class UpdateTrace {
public:
    // Called at the start of every update, after the engine has set delta_time.
    void on_update();
    // Called in every tick without an update (paused): the lines go on twice
    // per second of the frames' time, with the simulated time standing still.
    void on_idle_tick();

private:
    void write_line();

    double idle = 0.0;
    uint64_t updates = 0;
    double simulated = 0.0;
    double next_line = 0.0;
};
