/*
 * Writes narration lines whole, one at a time, to a stream that may be switched while other
 * threads are logging.
 */
#include "engine/log.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<std::FILE*> log_stream{nullptr};

} // namespace

void log_line(std::string_view text)
{
    // Table builds report from their worker thread.
    static std::mutex one_line_at_a_time;
    const std::lock_guard<std::mutex> guard(one_line_at_a_time);
    // Read once, so a switch meanwhile cannot split this line between two streams.
    std::FILE* stream = log_stream.load();
    if (stream == nullptr) {
        stream = stdout;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void set_log_stream(std::FILE* stream)
{
    log_stream.store(stream);
}
