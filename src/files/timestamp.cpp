/*
 * Appends the local time and a repeat number to a name, remembering the last stamped name of each
 * kind to count repeats.
 */
#include "files/timestamp.h"

#include <array>
#include <ctime>
#include <string>

namespace {

struct StampState {
    std::string last_stamped;
    int32_t repeat = 0;
};

std::array<StampState, 2> stamp_states;

} // namespace

void append_timestamp(std::ostringstream& stream, NameKind kind)
{
    append_timestamp(stream, kind, std::time(nullptr));
}

void append_timestamp(std::ostringstream& stream, NameKind kind, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 64> text{};
    std::strftime(text.data(), text.size(), "%F-%H-%M-%S", &local);
    stream << text.data();

    StampState& state = stamp_states[kind == NameKind::WIDE ? 1 : 0];
    std::string content = stream.str();
    // The comparison covers prefix and time but not the counter: "a_" stamped twice running in one
    // second ends in _0, then _1, while another prefix restarts at 0.
    if (content == state.last_stamped) {
        ++state.repeat;
    } else {
        state.repeat = 0;
        state.last_stamped = std::move(content);
    }
    stream << "_" << state.repeat;
}
