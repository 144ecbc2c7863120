#pragma once
#include <optional>
#include <utility>

#include "engine/input_routing.h"
#include "engine/keys.h"

// A mouse whose buttons and cursor the test sets by hand; a press may carry
// the position it was made at, as the window's button events do.
class FakeMouse : public PointerSource {
public:
    bool button_down(int button) const override { return buttons[button]; }
    std::pair<int, int> cursor_position() const override { return {x, y}; }
    std::optional<std::pair<int, int>> press_position(int button) const override { return pressed_at[button]; }
    bool buttons[MOUSE_BUTTON_COUNT] = {};
    int x = 0;
    int y = 0;
    std::optional<std::pair<int, int>> pressed_at[MOUSE_BUTTON_COUNT] = {};
};
