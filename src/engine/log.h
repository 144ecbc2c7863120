#pragma once
#include <cstdio>
#include <string_view>

// One line of narration on standard output, newline-terminated and flushed.
// Project-level lines start at the margin; subsystem lines pass their own
// four-blank indentation ("    Initializing Terrain System...").
void log_line(std::string_view text);

// Sends the narration to `stream` from now on; null gives standard output
// back. A tool whose standard output carries its own results (a table, a
// list) sends the narration to standard error, so that the two never mix.
void set_log_stream(std::FILE* stream);
