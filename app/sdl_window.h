#pragma once
#include <SDL.h>

#include "sdl_pointer.h"

class GlRenderer;

// The one top-level window and its event handling (the window procedure):
// quit, size changes, minimise and restore, focus, keys and mouse buttons.
class SdlWindow {
public:
    static constexpr int initial_width = 1024;
    static constexpr int initial_height = 768;
    static constexpr int minimum_width = 320;
    static constexpr int minimum_height = 200;

    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    // Starts SDL's video and creates and shows the window with the GL attributes
    // the renderer needs; logs and returns false on failure.
    bool create();
    SDL_Window* handle() const { return window; }
    Uint32 id() const { return window ? SDL_GetWindowID(window) : 0; }

    void set_renderer(GlRenderer* renderer_) { gl = renderer_; }
    SdlPointer& pointer() { return mouse; }

    // Everything except the quit request, which the message pump takes itself.
    void handle_event(const SDL_Event& event);

private:
    void on_window_event(const SDL_WindowEvent& event);
    void minimise();
    void restore();

    SDL_Window* window = nullptr;
    GlRenderer* gl = nullptr;
    SdlPointer mouse;
    bool in_suspend = false;
    bool minimised = false;
};
