#pragma once
#include <functional>
#include <string_view>

// Where the planner narrates its work: one line at a time, through log_line
// unless someone (a benchmark) points the sink elsewhere, and also to a
// listener (the inspector) after the sink; the sink's output is unchanged.
class Narration {
public:
    using Sink = void (*)(std::string_view line);
    using Listener = std::function<void(std::string_view line)>;

    void narrate(std::string_view line) const;

    void set_sink(Sink to) { sink = to; }
    // Empty: nobody.
    void set_listener(Listener hook) { listener = std::move(hook); }

private:
    Sink sink = nullptr; // null: log_line
    Listener listener;
};
