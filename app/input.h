#pragma once
#include <SDL.h>

#include <cstdint>

#include "render/viewport.h"

// Turns one SDL event into an action on the current screen. Window close
// and Escape never reach it; the main loop handles those. Window size
// changes move the letterbox that maps the pointer.
void handleEvent(const SDL_Event& event);

// The actions input hands decisions to. Normally the game's own; a test
// puts recorders in their place to see exactly what was decided.
struct InputActions {
    void (*shootBlock)(int32_t side, int32_t lane, int32_t pointer);
    void (*appendNameChar)(int32_t code);
    void (*removeNameChar)();
    void (*confirmName)();
    void (*toggleSound)();  // the M key; may be null
};
// Null restores the game's own actions.
void setInputActions(const InputActions* actions);

// The pointer steps the keyboard stands in for, at a logical point: aiming
// as a press or drag does, and a release with everything it does on the
// current screen. Neither looks at busy; the caller does.
void aimAtPoint(LogicalPoint p);
void releaseAtPoint(LogicalPoint p);
