#pragma once
// Game controllers as one more source of the game's actions: a table of
// Bindings from SDL's controller buttons to actions (game/actions.h), the
// left stick read as the cross, pads opened and closed as they come and go.
// Several pads all act. This file only tracks the pads and what they hold;
// app/input.cpp turns their presses into actions.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "midend/actions.h"

// The binding a pad button (SDL_GameControllerButton) takes on the screen,
// or null.
const Binding* padBinding(ScreenState screen, int32_t button);

// No button pressed.
constexpr int32_t kNoPress = SDL_CONTROLLER_BUTTON_INVALID;

// A controller event of any kind (device added or removed, button, axis)
// at `nowMs`, from which a held button's first repeat counts. Returns the
// button it presses (a stick pushed past its dead zone presses a cross
// direction), or kNoPress.
int32_t handlePadEvent(const SDL_Event& event, uint32_t nowMs);

// Held cross directions and stick pushes repeat as a held key does: the
// buttons whose repeat is due by `nowMs`, each then due again a repeat
// later. Asked once per loop iteration.
std::vector<int32_t> padRepeatsDue(uint32_t nowMs);

// Closes every pad and forgets what was held (tests, and the end).
void closePads();

// How many pads are open now.
int openPadCount();
