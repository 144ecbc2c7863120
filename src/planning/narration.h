#pragma once
#include <functional>
#include <string_view>

// Where the planner narrates its work: one line at a time, through log_line
// unless someone (a benchmark) points it elsewhere.
using NarrationSink = void (*)(std::string_view line);
extern NarrationSink narration_sink;

void narrate(std::string_view line);
// Back to log_line.
void reset_narration_sink();

// Also hears every narrated line, after the sink; the sink's output is
// unchanged. Empty: nobody.
using NarrationListener = std::function<void(std::string_view line)>;
void set_narration_listener(NarrationListener listener);
