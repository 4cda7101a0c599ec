#pragma once
// The keyboard as one more source of the game's actions: a table of
// Bindings from SDL key codes to actions (game/actions.h).
#include <SDL.h>

#include "midend/actions.h"

// The binding a key press takes on the screen, or null (the key does
// nothing there).
const Binding* keyBinding(ScreenState screen, const SDL_Keysym& key);
