#pragma once
#include <chrono>
#include <deque>
#include <functional>

#include <SDL.h>

#include "engine/main_loop.h"

class SdlWindow;

// The main loop's view of SDL's event queue: one event per call, dispatched
// to the window; a quit request is an SDL_QUIT event queued behind the rest.
class SdlMessagePump final : public MessagePump {
public:
    explicit SdlMessagePump(SdlWindow& window) : window(window) {}
    SdlMessagePump(const SdlMessagePump&) = delete;
    SdlMessagePump& operator=(const SdlMessagePump&) = delete;
    ~SdlMessagePump() override;

    Result pump_one(int& quit_code) override;
    void post_quit(int code) override;

    // Keeps the engine ticking where the platform holds the event loop while the
    // user drags or resizes the window (SDL then reports expose and size events
    // from inside its own loop). Harmless where it does not: the main loop ticks.
    void install_tick_during_window_drag();

    // Sees every event but a quit before the window does; returning true
    // keeps it from the window.
    using EventFilter = std::function<bool(const SDL_Event&)>;
    void set_event_filter(EventFilter filter) { event_filter = std::move(filter); }

private:
    static int watch_events(void* pump, SDL_Event* event);

    SdlWindow& window;
    std::deque<int> quit_codes;
    EventFilter event_filter;
    bool polling = false;
    bool watching = false;
    std::chrono::steady_clock::time_point last_tick{};
};
