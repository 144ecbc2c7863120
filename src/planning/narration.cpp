#include "planning/narration.h"

#include "engine/log.h"

NarrationSink narration_sink = &log_line;

void narrate(std::string_view line)
{
    narration_sink(line);
}

void reset_narration_sink()
{
    narration_sink = &log_line;
}
