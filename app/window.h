#pragma once
// The game's one window, for the few things that act on it directly.
#include <SDL.h>

#include "persist/settings.h"

// Registered once by start-up after the window is made, with the size it
// has when not fullscreen; null forgets it.
void setGameWindow(SDL_Window* window, int width = 480, int height = 720);
SDL_Window* gameWindow();

// Desktop fullscreen on or off. The picture keeps its letterbox: the frame
// and the pointer follow the new window size. False without a window, or
// when SDL refuses (the window then stays as it was).
bool toggleFullscreen();

// The window as settings.txt keeps it: its windowed size (also while it is
// fullscreen) and whether it is fullscreen. The default without a window.
WindowSetting windowSettingNow();
