#include "app/window.h"

namespace {
SDL_Window* window = nullptr;
}  // namespace

void setGameWindow(SDL_Window* w) { window = w; }
SDL_Window* gameWindow() { return window; }

bool toggleFullscreen()
{
    if (!window) return false;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    return SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}
