/*
 * Keeps the one game window and its windowed size, so fullscreen toggles and saved settings can
 * give the size to return to even while SDL reports the screen's size.
 */
#include "app/window.h"

namespace {
SDL_Window* window = nullptr;
// The size the window has when not fullscreen: SDL reports the screen's
// size while it is.
int windowedWidth = 480;
int windowedHeight = 720;

bool isFullscreen() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }
}  // namespace

void setGameWindow(SDL_Window* w, int width, int height)
{
    window = w;
    windowedWidth = width;
    windowedHeight = height;
}
SDL_Window* gameWindow() { return window; }

bool toggleFullscreen()
{
    if (!window) return false;
    const bool full = isFullscreen();
    // Taken before going fullscreen, because afterwards SDL would give the screen's size.
    if (!full) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    return SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

WindowSetting windowSettingNow()
{
    WindowSetting now;
    if (!window) return now;
    now.fullscreen = isFullscreen();
    if (!now.fullscreen) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    now.width = windowedWidth;
    now.height = windowedHeight;
    return now;
}
