#pragma once
#include <ctime>
#include <sstream>

// Output names get a time stamp and a repeat counter so that names made within
// the same second stay unique. The two kinds of name keep separate counters:
// WIDE for screenshot names, NARROW for every other output file. The counters
// are the process's own (namespace scope): names must not repeat whichever
// run writes them.
enum class NameKind { NARROW, WIDE };

// Appends "YYYY-MM-DD-HH-MM-SS_n" to a stream that already holds the name's
// prefix; n is 0 for the first such name, 1 for the next in the same second, ...
void append_timestamp(std::ostringstream& stream, NameKind kind = NameKind::NARROW);
// The same at a given time (tests and callers that stamp several files alike).
void append_timestamp(std::ostringstream& stream, NameKind kind, std::time_t now);
