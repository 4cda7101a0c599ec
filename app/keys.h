#pragma once
// The keyboard as one more source of the game's actions: a table of
// Bindings from SDL key codes to actions (game/actions.h).
#include <SDL.h>

#include "midend/actions.h"

// The binding a key press takes on the screen, or null (the key does
// nothing there).
const Binding* keyBinding(ScreenState screen, const SDL_Keysym& key);

// The daily board's name screen takes text (SDL_TEXTINPUT), not key codes,
// so that Shift gives capitals and shifted signs. The score tables' name
// entry keeps typing key codes: its letters arrive lower-case.
inline bool takesText(ScreenState screen) { return screen == BoardName; }
