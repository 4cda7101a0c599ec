#pragma once
#include <SDL.h>

// Resizes the window and waits until the X server has really done it (SDL
// reports the new size at once, before the server does). Every SDL event that
// arrives meanwhile goes to handleEvent. False on timeout.
bool resizeWindowAndWait(SDL_Window* window, int width, int height);
