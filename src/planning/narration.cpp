#include "planning/narration.h"

#include "engine/log.h"

NarrationSink narration_sink = &log_line;

namespace {
NarrationListener listener;
}

void narrate(std::string_view line)
{
    narration_sink(line);
    if (listener) {
        listener(line);
    }
}

void set_narration_listener(NarrationListener hook)
{
    listener = std::move(hook);
}

void reset_narration_sink()
{
    narration_sink = &log_line;
}
