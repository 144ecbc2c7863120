/*
 * Maps SDL keys to the engine's key indices in two steps. The symbol from the active layout is
 * tried first, so a key means what it types; only if that has no index does the physical position
 * decide. Letters found by position go back through the symbol mapping, so both ways share one
 * letter table.
 */
#include "sdl_keys.h"

#include "engine/keys.h"

namespace {

int from_keycode(SDL_Keycode code)
{
    if (code >= SDLK_a && code <= SDLK_z) {
        // The table spares the letter indices from having to be consecutive: SDLK_c has offset 2
        // and picks KEY_C.
        static constexpr int letters[26] = {
            KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
            KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
        };
        return letters[code - SDLK_a];
    }
    if (code >= SDLK_1 && code <= SDLK_9) {
        // This and the two ranges below do arithmetic on the result, so KEY_1 to KEY_9, KEY_F1 to
        // KEY_F12 and KEY_NUMPAD_1 to KEY_NUMPAD_9 must each stay consecutive. SDLK_5 gives KEY_1
        // + 4.
        return KEY_1 + (code - SDLK_1);
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return KEY_F1 + (code - SDLK_F1);
    }
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        return KEY_NUMPAD_1 + (code - SDLK_KP_1);
    }
    switch (code) {
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_BACKQUOTE: return KEY_BACKQUOTE;
    // Both zeros stand apart from the ranges above: SDL places SDLK_0 before SDLK_1, but SDLK_KP_0
    // after SDLK_KP_9.
    case SDLK_0: return KEY_0;
    case SDLK_MINUS: return KEY_MINUS;
    case SDLK_EQUALS: return KEY_EQUALS;
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    case SDLK_TAB: return KEY_TAB;
    case SDLK_LEFTBRACKET: return KEY_LEFT_BRACKET;
    case SDLK_RIGHTBRACKET: return KEY_RIGHT_BRACKET;
    case SDLK_BACKSLASH: return KEY_BACKSLASH;
    case SDLK_CAPSLOCK: return KEY_CAPS_LOCK;
    case SDLK_SEMICOLON: return KEY_SEMICOLON;
    case SDLK_QUOTE: return KEY_APOSTROPHE;
    // Left and right modifiers and the several Enter keys share one index, so later code cannot
    // tell them apart.
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KEY_ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KEY_SHIFT;
    case SDLK_COMMA: return KEY_COMMA;
    case SDLK_PERIOD: return KEY_PERIOD;
    case SDLK_SLASH: return KEY_SLASH;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KEY_CTRL;
    case SDLK_LALT:
    case SDLK_RALT: return KEY_ALT;
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_INSERT: return KEY_INSERT;
    case SDLK_HOME: return KEY_HOME;
    case SDLK_PAGEUP: return KEY_PAGE_UP;
    case SDLK_DELETE: return KEY_DELETE;
    case SDLK_END: return KEY_END;
    case SDLK_PAGEDOWN: return KEY_PAGE_DOWN;
    case SDLK_KP_0: return KEY_NUMPAD_0;
    default: return KEY_UNKNOWN;
    }
}

int from_scancode(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        // SDL numbers the letter positions in alphabetical order, so the offset carries over: on a
        // Cyrillic layout, the key at the US position of C still gives KEY_C.
        return from_keycode(SDLK_a + (code - SDL_SCANCODE_A));
    }
    switch (code) {
    case SDL_SCANCODE_GRAVE: return KEY_BACKQUOTE;
    case SDL_SCANCODE_MINUS: return KEY_MINUS;
    case SDL_SCANCODE_EQUALS: return KEY_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return KEY_LEFT_BRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return KEY_RIGHT_BRACKET;
    case SDL_SCANCODE_BACKSLASH: return KEY_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return KEY_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return KEY_APOSTROPHE;
    case SDL_SCANCODE_COMMA: return KEY_COMMA;
    case SDL_SCANCODE_PERIOD: return KEY_PERIOD;
    case SDL_SCANCODE_SLASH: return KEY_SLASH;
    default: return KEY_UNKNOWN;
    }
}

} // namespace

int key_index(const SDL_Keysym& key)
{
    const int index = from_keycode(key.sym);
    return index != KEY_UNKNOWN ? index : from_scancode(key.scancode);
}
