#include "engine/log.h"

#include <cstdio>
#include <mutex>

void log_line(std::string_view text)
{
    // Table builds report from their worker thread.
    static std::mutex one_line_at_a_time;
    const std::lock_guard<std::mutex> guard(one_line_at_a_time);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
