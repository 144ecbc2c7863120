#pragma once
#include "rendering/draw_types.h"
#include "ui/ui_types.h"

// Elements lay themselves out in layout pixels: a window at least as large as
// the renderer's interface size, with the real window's shape. Below that
// size, layout pixels are larger than window pixels by 1 / interface_scale,
// so the whole interface shrinks with the window and stays clear of the map
// (which shrinks with the window's height); at and above it they are the same.
float ui_scale();
// The real window size (the renderer's client size) in layout pixels.
UISize to_layout(UISize window);
UIPoint to_layout(UIPoint window_point);
PixelRect to_window(const PixelRect& layout_rect);
