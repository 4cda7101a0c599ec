#pragma once
#include <SDL.h>

#include <cstdint>

// Turns one SDL event into an action on the current screen. Window close
// and Escape never reach it; the main loop handles those. Window size
// changes move the letterbox that maps the pointer.
void handleEvent(const SDL_Event& event);

// What a release on a shot zone calls: shootBlock, unless a test puts a
// recorder in its place (null restores shootBlock).
using ShotHandler = void (*)(int32_t side, int32_t lane, int32_t pointer);
void setShotHandler(ShotHandler handler);
