#pragma once
// Turns SDL events into the game's actions (game/actions.h): the pointer
// through the screens' tables, keys and pad buttons through their tables
// (app/keys.h, app/pad.h).
// Window size changes move the letterbox that maps the pointer. Sound,
// fullscreen and quit are left as requests for the loop to carry out.
#include <SDL.h>

struct Action;  // game/actions.h

void handleEvent(const SDL_Event& event);

// Where the decided actions go: doAction, unless a test puts a recorder in
// its place to see exactly what was decided. Null restores doAction.
using ActionHandler = void (*)(const Action& action);
void setActionHandler(ActionHandler handler);

