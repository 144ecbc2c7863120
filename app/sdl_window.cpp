/*
 * Owns the SDL video system and the main window, and passes events on to the input system, the
 * mouse, the renderer and the engine. create() picks a video driver, starts SDL and shows the
 * window; handle_event() then takes one event at a time. The renderer and the engine may be absent
 * while events arrive, so the handlers test for them before use.
 */
#include "sdl_window.h"

#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "gl_renderer.h"
#include "sdl_keys.h"
#include "ui/ui_system.h"
#include "x11_window_loss.h"

namespace {

// Treats a variable that is set but empty like one that is not set, so callers need only a null
// test.
const char* environment(const char* name)
{
    const char* const value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// X11, and Wayland where a compositor can be reached at all (libwayland
// needs WAYLAND_DISPLAY or XDG_RUNTIME_DIR, and complains without them).
const char* display_drivers()
{
    return environment("WAYLAND_DISPLAY") || environment("XDG_RUNTIME_DIR") ? "x11,wayland" : "x11";
}

// Names each display variable that is set, as those are the servers that did not answer. With both
// set, a comma joins the two parts into one sentence.
std::string describe_missing_display()
{
    const char* const x_display = environment("DISPLAY");
    const char* const wayland_display = environment("WAYLAND_DISPLAY");
    if (!x_display && !wayland_display) {
        return "No display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    std::string text = "No display for the window:";
    if (x_display) {
        text += " no X server answers at DISPLAY=" + std::string(x_display);
    }
    if (wayland_display) {
        text += std::string(x_display ? "," : "") + " no Wayland compositor answers at WAYLAND_DISPLAY=" +
                wayland_display;
    }
    return text;
}

} // namespace

SdlWindow::~SdlWindow()
{
    if (window) {
        // The window goes before SDL_Quit(), which shuts down the video system it belongs to.
        SDL_DestroyWindow(window);
        settle_x11_window_loss();
    }
#ifndef TESSALY_SANITIZE
    // Sanitizer builds leave SDL up at exit: shutting it down unloads the GL
    // driver, whose own leftovers LeakSanitizer then reports from a module it
    // can no longer name (and so cannot suppress).
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Quit();
    }
#endif
}

bool SdlWindow::create()
{
    log_line("Registering window class...");
    // Without a display SDL falls back to drivers that show nothing (offscreen),
    // and the program would run unseen until killed. A driver the user names
    // in SDL_VIDEODRIVER is theirs to choose.
    const char* const chosen_driver = std::getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as no choice.
    const bool driver_chosen = chosen_driver && *chosen_driver;
    if (!driver_chosen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, display_drivers(), SDL_HINT_OVERRIDE); // over an empty one
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_line("Failed to register window class");
        log_line("    " + (driver_chosen ? "SDL_VIDEODRIVER=" + std::string(chosen_driver) + ": " + SDL_GetError()
                                         : describe_missing_display()));
        return false;
    }
    log_line("Window class registration complete");

    log_line("Creating window...");
    // SDL reads the framebuffer sizes when it creates the window, so the attributes have to be set
    // before SDL_CreateWindow().
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Created hidden, so the loss watch and the minimum size are in place before the window first
    // appears.
    window = SDL_CreateWindow("Tessaly", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, initial_width,
                              initial_height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        log_line("Failed to create window");
        log_line(std::string("    ") + SDL_GetError());
        return false;
    }
    watch_x11_window_loss(window);
    SDL_SetWindowMinimumSize(window, minimum_width, minimum_height);
    SDL_StopTextInput(); // keys only: no text composition
    SDL_ShowWindow(window);
    return true;
}

void SdlWindow::handle_event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.windowID == id()) {
            on_window_event(event.window);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // System keys included: Alt with a letter gives both keys' events.
        context().input.on_key_message(key_index(event.key.keysym), event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Records the press where it happened, for the next poll; releases need no case here, as
        // the pointer reads the held state from SDL.
        mouse.note_press(event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEWHEEL:
        if (gl && event.wheel.y != 0) {
            int x = 0;
            int y = 0;
            // The wheel event is handled with the cursor's current position, which becomes the
            // point to zoom at.
            SDL_GetMouseState(&x, &y);
            // With a flipped ("natural") wheel SDL reports the opposite sign, so y = -1 becomes +1
            // and zooms the same way as an ordinary wheel's +1.
            const float notches = static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                                 : event.wheel.y);
            gl->get_view_adjustment().zoom_at(x, y, notches, gl->client_width(), gl->client_height());
        }
        break;
    case SDL_MOUSEMOTION:
        // Pans only while the middle button is held; the state comes from the event itself, so it
        // matches the moment of the motion.
        if (gl && (event.motion.state & SDL_BUTTON_MMASK) != 0) {
            gl->get_view_adjustment().pan_by(event.motion.xrel, event.motion.yrel, gl->client_width(),
                                             gl->client_height());
        }
        break;
    default:
        break;
    }
}

void SdlWindow::on_window_event(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (gl) {
            int width = event.data1;
            int height = event.data2;
            // The event gives the size in window units, which can differ from pixels on a scaled
            // display; the drawable size replaces it.
            SDL_GL_GetDrawableSize(window, &width, &height);
            gl->resize(width, height);
            // The project hears of the new size after the renderer has taken it, and is given the
            // renderer's own figures.
            if (Project* project = context().engine ? context().engine->get_project() : nullptr) {
                project->on_window_resize(gl->client_width(), gl->client_height());
            }
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimise();
        break;
    // Several of these can follow a single minimize, and SHOWN also comes without one; restore()
    // ignores the extra ones.
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        restore();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        context().input.set_focus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        context().input.set_focus(false);
        // Drops clicks latched but not yet polled, so they do not take effect after the focus has
        // gone.
        mouse.forget_presses();
        if (context().engine) {
            // Key releases go to another window from now on, so keys held at this point would
            // otherwise stay down.
            context().input.release_all();
        }
        break;
    default:
        break;
    }
}

void SdlWindow::minimise()
{
    // Repeated minimize events stop here, so the engine is suspended once for each time the window
    // goes down.
    if (minimised) {
        return;
    }
    minimised = true;
    if (!in_suspend && context().engine) {
        context().engine->suspend();
    }
    in_suspend = true;
}

void SdlWindow::restore()
{
    if (!minimised) {
        return;
    }
    // Cleared before the engine resumes, so a further restore event finds nothing left to do.
    minimised = false;
    if (in_suspend && context().engine) {
        context().engine->resume();
    }
    in_suspend = false;
}
