#pragma once
#include <array>

#include <SDL.h>

#include "engine/input_routing.h"
#include "engine/keys.h"

// The live mouse for the input system's poll: button state and the cursor in
// client pixels. A button pressed and released again between two polls still
// reads as down once, so quick clicks are never lost.
class SdlPointer final : public PointerSource {
public:
    bool button_down(int button) const override;
    std::pair<int, int> cursor_position() const override;

    // From the window's event handling.
    void note_press(Uint8 sdl_button);
    void forget_presses() { pressed_since_poll.fill(false); }

private:
    mutable std::array<bool, MOUSE_BUTTON_COUNT> pressed_since_poll{};
};
