#pragma once
// Game controllers as one more source of the game's actions: a table of
// Bindings from SDL's controller buttons to actions (game/actions.h), the
// left stick read as the cross, pads opened and closed as they come and go.
// Several pads all act.
#include <SDL.h>

#include "game/actions.h"

// The binding a pad button (SDL_GameControllerButton) takes on the screen,
// or null.
const Binding* padBinding(ScreenState screen, int32_t button);

// A controller event of any kind (device added or removed, button, axis);
// a press goes to pressButton (app/input.h).
void handlePadEvent(const SDL_Event& event);

// Held cross directions and stick pushes repeat as a held key does: due
// repeats up to `nowMs` are pressed. Called once per loop iteration.
void repeatHeldPadButtons(uint32_t nowMs);

// Closes every pad and forgets what was held (tests, and the end).
void closePads();

// How many pads are open now.
int openPadCount();
