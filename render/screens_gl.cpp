#include "render/screens.h"

#include <GL/gl.h>
#include <SDL.h>

#include "assets/startup.h"
#include "game/state.h"
#include "render/cheap_layers.h"
#include "render/particles.h"
#include "render/screen_layers.h"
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

void beginFrame()
{
    const Viewport v = followWindow();
    // GL's window origin is the bottom-left corner.
    const int glY = v.windowHeight - v.y - v.height;
    const bool bars = v.width != v.windowWidth || v.height != v.windowHeight;
    if (bars) {
        // Scissor stays on for the frame: smoothed points at the picture's
        // edge must not spill onto the bars.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, v.windowWidth, v.windowHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, glY, v.width, v.height);
    } else {
        // A scissor box left from a letterboxed frame must not clip this clear.
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(v.x, glY, v.width, v.height);
    glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, -30.0f, 0.0f);
    if (gameState.screen == Help) showHelpPage(gameState.pageIndex);
    chooseUnderlay(v);
}

namespace {
// The play-screen layers, skipped when the overlay replays or covers them.
void laneMarkersStep() { if (playLayersDrawn()) drawLaneMarkers(); }
void particlesStep() { if (playLayersDrawn()) drawParticles(); }
void beginBoardStep() { if (playLayersDrawn()) beginBoard(); }
void blockStep(int column, int row) { if (playLayersDrawn()) drawBlock(column, row); }
void hudStep() { if (playLayersDrawn()) drawHud(); }
void menuButtonStep() { if (playLayersDrawn()) drawMenuButton(); }
}  // namespace

const FrameDrawing glFrameDrawing = {
    beginFrame, laneMarkersStep, particlesStep, beginBoardStep, blockStep, hudStep, menuButtonStep, drawOverlay,
    drawNotice,
};
