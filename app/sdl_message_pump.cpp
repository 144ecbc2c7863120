#include "sdl_message_pump.h"

#include "engine/engine.h"
#include "engine/process_context.h"
#include "sdl_window.h"
#include "x11_window_loss.h"

namespace {

// A main loop that has not ticked for this long is held up by the platform.
constexpr std::chrono::milliseconds stalled{50};

} // namespace

SdlMessagePump::~SdlMessagePump()
{
    if (watching) {
        SDL_DelEventWatch(&SdlMessagePump::watch_events, this);
    }
}

MessagePump::Result SdlMessagePump::pump_one(int& quit_code)
{
    if (take_x11_window_loss()) {
        post_quit(0); // the window was destroyed from outside: as if it had been closed
    }
    SDL_Event event;
    polling = true;
    const bool got = SDL_PollEvent(&event) != 0;
    polling = false;
    if (!got) {
        last_tick = std::chrono::steady_clock::now(); // the loop ticks next
        return Result::NONE;
    }
    if (event.type == SDL_QUIT) {
        quit_code = 0;
        if (!quit_codes.empty()) {
            quit_code = quit_codes.front();
            quit_codes.pop_front();
        }
        return Result::QUIT;
    }
    if (!event_filter || !event_filter(event)) {
        window.handle_event(event);
    }
    return Result::DISPATCHED;
}

void SdlMessagePump::post_quit(int code)
{
    quit_codes.push_back(code);
    SDL_Event event{};
    event.type = SDL_QUIT;
    event.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void SdlMessagePump::install_tick_during_window_drag()
{
    if (!watching) {
        SDL_AddEventWatch(&SdlMessagePump::watch_events, this);
        watching = true;
    }
}

int SdlMessagePump::watch_events(void* pump_pointer, SDL_Event* event)
{
    auto& pump = *static_cast<SdlMessagePump*>(pump_pointer);
    if (event->type != SDL_WINDOWEVENT || !pump.polling || !context().engine) {
        return 0;
    }
    if (event->window.event != SDL_WINDOWEVENT_EXPOSED && event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) {
        return 0;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - pump.last_tick < stalled) {
        return 0;
    }
    pump.last_tick = now;
    pump.polling = false; // a tick inside a tick never happens
    context().engine->tick();
    pump.polling = true;
    return 0;
}
