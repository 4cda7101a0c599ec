#pragma once
// Turns SDL events into the game's actions (game/actions.h): the pointer
// through the screens' tables, keys and pad buttons through their tables
// (app/keys.h, app/pad.h). A key or pad button that stands for a click
// prints its spot, as the click does.
// Window size changes move the letterbox that maps the pointer. Sound,
// fullscreen, quit and share are returned as requests for the loop to carry
// out.
#include <SDL.h>

#include <cstdint>

struct Action;  // game/actions.h

// Returns what the platform must do for the event (PlatformRequest bits,
// game/actions.h).
uint32_t handleEvent(const SDL_Event& event);

// Held pad buttons repeat as a held key does: the repeats due by `nowMs`
// act. Called once per loop iteration, after the events. Returns what the
// platform must do for them.
uint32_t repeatHeldPadButtons(uint32_t nowMs);

// Where the decided actions go: doAction, unless a test puts a recorder in
// its place to see exactly what was decided. Null restores doAction.
using ActionHandler = uint32_t (*)(const Action& action);
void setActionHandler(ActionHandler handler);

