#pragma once
#include <SDL.h>

// Turns one SDL event into an action on the current screen. Window close
// and Escape never reach it; the main loop handles those.
void handleEvent(const SDL_Event& event);
