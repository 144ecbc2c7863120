#pragma once
#include <SDL.h>

// The key index (src/engine/keys.h) of an SDL key: by the key's symbol in the
// current layout, falling back to its position on a US keyboard for symbols
// that have no index (letters of other alphabets, dead keys). KEY_UNKNOWN otherwise.
int key_index(const SDL_Keysym& key);
