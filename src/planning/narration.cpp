/*
 * Hands each line to the sink or the log, then the listener.
 */
#include "planning/narration.h"

#include "engine/log.h"

void Narration::narrate(std::string_view line) const
{
    if (sink) {
        sink(line);
    } else {
        log_line(line);
    }
    if (listener) {
        listener(line);
    }
}
