#pragma once
#include <SDL.h>

struct Midend;

// Resizes the window and waits until the X server has really done it (SDL
// reports the new size at once, before the server does). Every SDL event that
// arrives meanwhile goes to handleEvent on `m`. False on timeout.
bool resizeWindowAndWait(Midend& m, SDL_Window* window, int width, int height);
