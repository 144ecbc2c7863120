#pragma once
#include <utility>

#include "engine/input_routing.h"
#include "engine/keys.h"

// A mouse whose buttons and cursor the test sets by hand.
class FakeMouse : public PointerSource {
public:
    bool button_down(int button) const override { return buttons[button]; }
    std::pair<int, int> cursor_position() const override { return {x, y}; }
    bool buttons[MOUSE_BUTTON_COUNT] = {};
    int x = 0;
    int y = 0;
};
