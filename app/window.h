#pragma once
// The game's one window, for the few things that act on it directly.
#include <SDL.h>

// Registered once by main after the window is made; null forgets it.
void setGameWindow(SDL_Window* window);
SDL_Window* gameWindow();

// Desktop fullscreen on or off. The picture keeps its letterbox: the frame
// and the pointer follow the new window size. False without a window, or
// when SDL refuses (the window then stays as it was).
bool toggleFullscreen();
