#include "x11_window_loss.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The handler is called from inside Xlib, where nothing but noting the loss is safe.
Display* watched_display = nullptr;
Window watched = 0;
bool lost = false;
bool reported = false;
XErrorHandler previous = nullptr;
// GLX's own error codes start here (-1 without GLX); GLXBadDrawable is 2, GLXBadWindow 12.
int glx_error_base = -1;

// A window or drawable id that names nothing: the core errors, or GLX's when
// a frame is presented into the window.
bool names_nothing(int code)
{
    return code == BadWindow || code == BadDrawable ||
           (glx_error_base >= 0 && (code == glx_error_base + 2 || code == glx_error_base + 12));
}

int on_x_error(Display* display, XErrorEvent* error)
{
    if (watched != 0 && error->resourceid == watched && names_nothing(error->error_code)) {
        lost = true; // ours was destroyed under us
        return 0;
    }
    return previous ? previous(display, error) : 0;
}
#endif

} // namespace

void watch_x11_window_loss(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    watched_display = info.info.x11.display;
    watched = info.info.x11.window;
    int opcode = 0;
    int event_base = 0;
    if (!XQueryExtension(watched_display, "GLX", &opcode, &event_base, &glx_error_base)) {
        glx_error_base = -1;
    }
    const XErrorHandler installed = XSetErrorHandler(on_x_error);
    if (installed != on_x_error) {
        previous = installed;
    }
#else
    (void)window;
#endif
}

bool take_x11_window_loss()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (lost && !reported) {
        reported = true;
        return true;
    }
#endif
    return false;
}

void settle_x11_window_loss()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (watched_display && lost) {
        XSync(watched_display, False);
    }
#endif
}
