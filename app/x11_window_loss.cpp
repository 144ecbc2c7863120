#include "x11_window_loss.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The handler is called from inside Xlib, which gives it no pointer of ours and
// where nothing but noting the loss is safe: the one watch of the process.
struct Watch {
    Display* display = nullptr;
    Window window = 0;
    bool lost = false;
    bool reported = false;
    XErrorHandler previous = nullptr;
    // GLX's own error codes start here (-1 without GLX); GLXBadDrawable is 2, GLXBadWindow 12.
    int glx_error_base = -1;
};
Watch watch;

// A window or drawable id that names nothing: the core errors, or GLX's when
// a frame is presented into the window.
bool names_nothing(int code)
{
    return code == BadWindow || code == BadDrawable ||
           (watch.glx_error_base >= 0 && (code == watch.glx_error_base + 2 || code == watch.glx_error_base + 12));
}

int on_x_error(Display* display, XErrorEvent* error)
{
    if (watch.window != 0 && error->resourceid == watch.window && names_nothing(error->error_code)) {
        watch.lost = true; // ours was destroyed under us
        return 0;
    }
    return watch.previous ? watch.previous(display, error) : 0;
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
    watch.display = info.info.x11.display;
    watch.window = info.info.x11.window;
    int opcode = 0;
    int event_base = 0;
    if (!XQueryExtension(watch.display, "GLX", &opcode, &event_base, &watch.glx_error_base)) {
        watch.glx_error_base = -1;
    }
    const XErrorHandler installed = XSetErrorHandler(on_x_error);
    if (installed != on_x_error) {
        watch.previous = installed;
    }
#else
    (void)window;
#endif
}

bool take_x11_window_loss()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (watch.lost && !watch.reported) {
        watch.reported = true;
        return true;
    }
#endif
    return false;
}

void settle_x11_window_loss()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (watch.display && watch.lost) {
        XSync(watch.display, False);
    }
#endif
}
