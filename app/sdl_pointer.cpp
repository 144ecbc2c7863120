/*
 * Combines SDL's current mouse state with presses latched by note_press(), so a click that ends
 * between polls is still seen. button_down() consumes the latch and publishes where the press was
 * made, so press_position() belongs after it.
 */
#include "sdl_pointer.h"

namespace {

// Left, right, middle, first and second extra button.
constexpr Uint8 sdl_buttons[MOUSE_BUTTON_COUNT] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                                   SDL_BUTTON_X2};

} // namespace

bool SdlPointer::button_down(int button) const
{
    if (button < 0 || button >= MOUSE_BUTTON_COUNT) {
        return false;
    }
    const bool held = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(sdl_buttons[button])) != 0;
    // Reading uses up the latch: a second call without a new press reports only whether the button
    // is still held, and clears the polled position.
    const bool latched = pressed_since_poll[button];
    pressed_since_poll[button] = false;
    // A press since the last poll has a position; a button only held has none.
    polled_press_at[button] = latched ? pressed_at[button] : std::nullopt;
    return held || latched;
}

std::pair<int, int> SdlPointer::cursor_position() const
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return {x, y};
}

std::optional<std::pair<int, int>> SdlPointer::press_position(int button) const
{
    if (button < 0 || button >= MOUSE_BUTTON_COUNT) {
        return std::nullopt;
    }
    return polled_press_at[button];
}

void SdlPointer::note_press(Uint8 sdl_button, int x, int y)
{
    for (int i = 0; i < MOUSE_BUTTON_COUNT; ++i) {
        if (sdl_buttons[i] == sdl_button) {
            pressed_since_poll[i] = true;
            pressed_at[i] = std::make_pair(x, y);
        }
    }
}
