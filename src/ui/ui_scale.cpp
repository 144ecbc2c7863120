/*
 * Converts sizes, points and rectangles between window and layout pixels, dividing by the
 * interface scale one way and multiplying the other. Without a renderer the scale is 1.
 */
#include "ui/ui_scale.h"

#include <cmath>

#include "engine/process_context.h"
#include "rendering/renderer.h"

namespace {

// Rounds to the nearest pixel, halves away from zero, so a value may shift slightly on a round
// trip.
int32_t scaled(int32_t value, float factor)
{
    return static_cast<int32_t>(std::lround(static_cast<float>(value) * factor));
}

} // namespace

float ui_scale()
{
    return context().renderer ? context().renderer->interface_scale() : 1.0f;
}

UISize to_layout(UISize window)
{
    const float scale = ui_scale();
    if (scale == 1.0f) {
        return window;
    }
    // At a scale of 0.5 a window 800 wide becomes 1600 layout pixels, and to_window() takes 1600
    // back to 800.
    return {scaled(window.width, 1.0f / scale), scaled(window.height, 1.0f / scale)};
}

UIPoint to_layout(UIPoint window_point)
{
    const float scale = ui_scale();
    if (scale == 1.0f) {
        return window_point;
    }
    return {scaled(window_point.x, 1.0f / scale), scaled(window_point.y, 1.0f / scale)};
}

PixelRect to_window(const PixelRect& layout_rect)
{
    const float scale = ui_scale();
    if (scale == 1.0f) {
        return layout_rect;
    }
    return {scaled(layout_rect.left, scale), scaled(layout_rect.top, scale), scaled(layout_rect.right, scale),
            scaled(layout_rect.bottom, scale)};
}
