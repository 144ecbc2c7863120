/*
 * Adds up simulated time in on_update and frame time in on_idle_tick, and each calls write_line
 * when its own half second has passed; the first update writes at once.
 */
#include "update_trace.h"

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "rendering/renderer.h"

void UpdateTrace::on_update()
{
    ++updates;
    simulated += context().engine->get_delta_time();
    if (simulated < next_line) {
        return;
    }
    // Counted from now, not from the last mark, so one long step gives one line: steps of 0.2 s
    // write at 0.2, 0.8 and 1.4.
    next_line = simulated + 0.5;
    write_line();
}

void UpdateTrace::on_idle_tick()
{
    // 5,000,000 ticks make the 0.5 s; without an engine nothing is added.
    idle += context().engine ? context().engine->get_timer().get_frame_ticks() * 1e-7 : 0.0;
    if (idle < 0.5) {
        return;
    }
    idle = 0.0;
    write_line();
}

// The speed and the pause are added only when they differ from the normal state.
void UpdateTrace::write_line()
{
    char line[160];
    std::snprintf(line, sizeof line, "Trace: update %llu, simulated %.3f s, window %d x %d",
                  static_cast<unsigned long long>(updates), simulated, context().renderer ? context().renderer->client_width() : 0,
                  context().renderer ? context().renderer->client_height() : 0);
    // Copied, because line is reused below for the speed.
    std::string text = line;
    if (context().engine && !context().engine->get_time_control().is_normal()) {
        const TimeControl& time = context().engine->get_time_control();
        std::snprintf(line, sizeof line, ", speed %g", time.speed());
        text += line;
        if (time.is_paused()) {
            text += ", paused";
        }
    }
    log_line(text);
}
