#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// Window client pixels: x to the right, y downward.
struct UIPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const UIPoint&) const = default;
};

struct UISize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const UISize&) const = default;
};

// One 3x3 code with three uses: the window point an element is anchored to,
// the direction of a new element from a reference element, and the
// alignment of a text (horizontal, vertical) inside its rectangle.
enum class UIPlacement : int32_t {
    TOP_LEFT = 0,
    TOP_CENTER = 1,
    TOP_RIGHT = 2,
    MIDDLE_LEFT = 3,
    CENTER = 4,
    MIDDLE_RIGHT = 5,
    BOTTOM_LEFT = 6,
    BOTTOM_CENTER = 7,
    BOTTOM_RIGHT = 8,
};

// Halving rounds toward minus infinity.
constexpr int32_t half(int32_t value) { return value >> 1; }

// The anchor point of `placement` in a window of `window` size; any value
// outside the nine gives the top-left corner.
UIPoint anchor_point(UIPlacement placement, UISize window);

// -1, 0 or +1 per axis: left/up negative, right/down positive; an unknown
// value means "same place".
UIPoint direction_signs(UIPlacement direction);

// A text of an element and the alignment that picks its text format.
struct UIText {
    UIPlacement alignment = UIPlacement::TOP_LEFT;
    std::string text;
};

using UICallback = std::function<void()>;
using UITextSource = std::function<std::string()>;
using UIFlagSource = std::function<bool()>;

// Elements never run with an empty callback: construction refuses one.
template <class F>
F require_callback(F callback, const char* message)
{
    if (!callback) {
        throw std::invalid_argument(message);
    }
    return callback;
}
