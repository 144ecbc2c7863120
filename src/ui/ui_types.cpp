/*
 * Turns a placement code into geometry: a point on the window's border or centre, or a step per
 * axis. Both switches name all nine codes, and the return after them catches a number cast from
 * outside the enum.
 */
#include "ui/ui_types.h"

UIPoint anchor_point(UIPlacement placement, UISize window)
{
    const int32_t w = window.width;
    const int32_t h = window.height;
    switch (placement) {
    case UIPlacement::TOP_LEFT: return {0, 0};
    case UIPlacement::TOP_CENTER: return {half(w), 0};
    case UIPlacement::TOP_RIGHT: return {w, 0};
    case UIPlacement::MIDDLE_LEFT: return {0, half(h)};
    // Halves round down, so a window of 801 x 600 has its centre at {400, 300}.
    case UIPlacement::CENTER: return {half(w), half(h)};
    case UIPlacement::MIDDLE_RIGHT: return {w, half(h)};
    case UIPlacement::BOTTOM_LEFT: return {0, h};
    case UIPlacement::BOTTOM_CENTER: return {half(w), h};
    case UIPlacement::BOTTOM_RIGHT: return {w, h};
    }
    return {0, 0};
}

UIPoint direction_signs(UIPlacement direction)
{
    switch (direction) {
    case UIPlacement::TOP_LEFT: return {-1, -1};
    // y grows downward, so up is -1.
    case UIPlacement::TOP_CENTER: return {0, -1};
    case UIPlacement::TOP_RIGHT: return {1, -1};
    case UIPlacement::MIDDLE_LEFT: return {-1, 0};
    case UIPlacement::CENTER: return {0, 0};
    case UIPlacement::MIDDLE_RIGHT: return {1, 0};
    case UIPlacement::BOTTOM_LEFT: return {-1, 1};
    case UIPlacement::BOTTOM_CENTER: return {0, 1};
    case UIPlacement::BOTTOM_RIGHT: return {1, 1};
    }
    return {0, 0};
}
