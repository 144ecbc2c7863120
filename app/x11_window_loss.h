#pragma once
#include <SDL.h>

// Another X client can destroy the program's window ("xdotool windowclose",
// a session manager). Xlib's default error handler would then end the process
// with exit code 1 at the next request that names the window (the next frame
// presented); instead such errors are taken as the window's close, and every
// other error goes on to the handler installed before.
//
// The watch is the process's one (namespace scope): Xlib calls the handler
// without any pointer of ours.
//
// Watches `window` when it is shown through X11 (nothing otherwise).
void watch_x11_window_loss(SDL_Window* window);
// True once after an error showed the watched window destroyed.
bool take_x11_window_loss();
// After the watched window was destroyed by the program too: takes the
// errors that destroying an already destroyed window gives while the handler
// still stands (shutting SDL down restores the default one before it reads them).
void settle_x11_window_loss();
