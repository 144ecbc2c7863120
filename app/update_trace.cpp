#include "update_trace.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/log.h"
#include "rendering/renderer.h"

void UpdateTrace::on_update()
{
    ++updates;
    simulated += delta_time;
    if (simulated < next_line) {
        return;
    }
    next_line = simulated + 0.5;
    char line[128];
    std::snprintf(line, sizeof line, "Trace: update %llu, simulated %.3f s, window %d x %d",
                  static_cast<unsigned long long>(updates), simulated, renderer ? renderer->client_width() : 0,
                  renderer ? renderer->client_height() : 0);
    log_line(line);
}
