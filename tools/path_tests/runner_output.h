#pragma once
#include <cstdio>
#include <string_view>

// The runner's standard output carries its results alone (rows, tables,
// the paths of the files written); the program's narration and every problem
// go to standard error (see set_log_stream).
inline void print_result(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
