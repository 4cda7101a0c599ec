#pragma once
// Turns SDL events into the game's actions (game/actions.h): the pointer
// through the screens' tables, keys and pad buttons through their tables
// (app/keys.h, app/pad.h), text (SDL_TEXTINPUT) on a screen that takes it
// (takesText) as one Type per printable ASCII character. A key or pad
// button that stands for a click prints its spot, as the click does.
// Window size changes move the letterbox that maps the pointer. Sound,
// fullscreen, quit and share are returned as requests for the loop to carry
// out.
#include <SDL.h>

#include <cstdint>

#include "midend/midend.h"

struct Action;  // midend/actions.h

// The event acts on `m` at `now`; returns what the platform must do for it.
Effects handleEvent(Midend& m, const SDL_Event& event, Now now);

// Held pad buttons repeat as a held key does: the repeats due by `now`
// act. Called once per loop iteration, after the events. Returns what the
// platform must do for them.
Effects repeatHeldPadButtons(Midend& m, Now now);

// Where the decided actions go: doAction, unless a test puts a recorder in
// its place to see exactly what was decided. Null restores doAction.
using ActionHandler = Effects (*)(Midend& m, const Action& action, Now now);
void setActionHandler(ActionHandler handler);

