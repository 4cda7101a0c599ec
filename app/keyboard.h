#pragma once
// Keyboard play beside the mouse. Keys that stand for a click act through
// the same release (or aim) at the point the click would be made, so the
// rules and outcomes are the mouse's; like the mouse they do nothing while
// a shot runs. Name entry keeps its own keys (handleEvent's key table).
#include <SDL.h>

#include "game/state.h"
#include "render/viewport.h"

// Acts on one key press; true when the key belongs to the current screen
// here and must go no further.
bool handleGameKey(const SDL_KeyboardEvent& key);

// The centre of the border cell of a lane 1..8 on an edge, in logical
// coordinates: where the keyboard aims and fires from.
LogicalPoint borderCellCentre(ShotSide side, int32_t lane);

// One step of the marker round the 32 edge positions for an arrow key:
// along the edge, and past an edge's end round the corner onto the next.
// An arrow across the edge leaves the marker where it is.
void stepAimMarker(SDL_Keycode arrow, ShotSide* side, int32_t* lane);
