#pragma once
#include <SDL.h>
// Gives the window the game's icon, drawn at build time and compiled in.
void setWindowIcon(SDL_Window* window);
