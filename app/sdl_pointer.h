#pragma once
#include <array>
#include <optional>
#include <utility>

#include <SDL.h>

#include "engine/input_routing.h"
#include "engine/keys.h"

// The live mouse for the input system's poll: button state and the cursor in
// client pixels. A button pressed and released again between two polls still
// reads as down once, so quick clicks are never lost; where each button last
// went down is kept, so a press is routed where it was made.
class SdlPointer final : public PointerSource {
public:
    bool button_down(int button) const override;
    std::pair<int, int> cursor_position() const override;
    // Where the press the last poll of `button` found was made; none when it found no new press.
    std::optional<std::pair<int, int>> press_position(int button) const override;

    // From the window's event handling: a button went down at (x, y).
    void note_press(Uint8 sdl_button, int x, int y);
    void forget_presses() { pressed_since_poll.fill(false); }

private:
    mutable std::array<bool, MOUSE_BUTTON_COUNT> pressed_since_poll{};
    std::array<std::optional<std::pair<int, int>>, MOUSE_BUTTON_COUNT> pressed_at{};
    mutable std::array<std::optional<std::pair<int, int>>, MOUSE_BUTTON_COUNT> polled_press_at{};
};
