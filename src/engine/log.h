#pragma once
#include <string_view>

// One line of narration on standard output, newline-terminated and flushed.
// Project-level lines start at the margin; subsystem lines pass their own
// four-blank indentation ("    Initializing Terrain System...").
void log_line(std::string_view text);
