#include "render/screens.h"

#include <SDL.h>

#include "render/viewport.h"

namespace {
// Follows the window's size, so the picture stays whole and centred even
// when the first size differs from the one asked for or no resize event
// came through. Input reads the same viewport.
Viewport followWindow()
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return windowViewport();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    Viewport& input = windowViewport();
    if (width != input.windowWidth || height != input.windowHeight) input = letterbox(width, height);
    // GL counts in drawable pixels, which may differ from window units.
    int drawWidth = 0;
    int drawHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawWidth, &drawHeight);
    return letterbox(drawWidth, drawHeight);
}
}  // namespace

Viewport frameViewport() { return followWindow(); }
