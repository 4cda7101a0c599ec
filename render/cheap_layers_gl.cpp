#include "render/cheap_layers.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "game/redraw.h"
#include "game/state.h"
#include "render/quad_gl.h"

namespace {
bool cheap = true;
Viewport frame;           // this frame's picture, drawable pixels, top-left origin
bool underlayDrawn = true;
bool layersKnown = false;  // frameLayers holds this frame's play layers
bool pageCovers = false;

// The kept play screen: a texture of at least the picture's size, in the
// context it was made in (a new context, as tests make, starts over).
SDL_GLContext keptContext = nullptr;
GLuint keptName = 0;
int keptWidth = 0;        // texture size, powers of two
int keptHeight = 0;
bool keptValid = false;
Viewport keptViewport;
PictureFingerprint keptLayers;
PictureFingerprint frameLayers;

bool isBackdropScreen(int32_t screen)
{
    return screen == Menu || screen == NameEntry || screen == Scores || screen == Help;
}

bool sameViewport(const Viewport& a, const Viewport& b)
{
    return a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.x == b.x &&
           a.y == b.y && a.width == b.width && a.height == b.height;
}

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < (1 << 20)) p *= 2;
    return p;
}

// The first pixel whose centre lies at or after `edge`.
int firstPixelFrom(double edge) { return static_cast<int>(std::ceil(edge - 0.5)); }

void restoreFrameScissor()
{
    if (frame.width != frame.windowWidth || frame.height != frame.windowHeight) {
        glScissor(frame.x, frame.windowHeight - frame.y - frame.height, frame.width, frame.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

bool keepPlayScreen()
{
    if (keptContext != SDL_GL_GetCurrentContext()) {
        keptContext = SDL_GL_GetCurrentContext();
        keptName = 0;
        keptWidth = keptHeight = 0;
    }
    if (keptName == 0) glGenTextures(1, &keptName);
    const int width = powerOfTwoAtLeast(frame.width);
    const int height = powerOfTwoAtLeast(frame.height);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (width > maxSide || height > maxSide || frame.width <= 0 || frame.height <= 0) return false;
    glBindTexture(GL_TEXTURE_2D, keptName);
    if (width != keptWidth || height != keptHeight) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        keptWidth = width;
        keptHeight = height;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.x, frame.windowHeight - frame.y - frame.height,
                        frame.width, frame.height);
    return true;
}

// Copies the kept picture back, texel for pixel: nearest texels sampled at
// pixel centres, no blending, no alpha test, the texel replacing the colour.
void replayPlayScreen()
{
    const float s = static_cast<float>(frame.width) / static_cast<float>(keptWidth);
    const float t = static_cast<float>(frame.height) / static_cast<float>(keptHeight);
    const float vertices[8] = {kScreenLeft, kScreenTop, kScreenRight, kScreenTop,
                               kScreenLeft, kScreenBottom, kScreenRight, kScreenBottom};
    const float texCoords[8] = {0.0f, t, s, t, 0.0f, 0.0f, s, 0.0f};
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, keptName);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
}
}  // namespace

void setCheapLayers(bool enabled)
{
    cheap = enabled;
    keptValid = false;
}

void chooseUnderlay(const Viewport& viewport)
{
    const GameState& gs = gameState;
    frame = viewport;
    underlayDrawn = true;
    pageCovers = false;
    // The TIMED clock may end the game in this frame and bring up the game
    // over panel, which shows the play screen as it is now.
    const bool screenMayChange = gs.mode == Timed && gs.timeLeft < 0;
    layersKnown = cheap && isBackdropScreen(gs.screen) && !screenMayChange;
    if (!layersKnown) {
        // Particles move and blocks slide on these frames: what was kept is stale.
        keptValid = false;
        return;
    }
    fingerprintPlayLayers(frameLayers);
    if (keptContext != SDL_GL_GetCurrentContext()) keptValid = false;
    if (gs.screen == Help && gs.pageIndex >= 0 && gs.pageIndex < kHelpPages) {
        const std::unique_ptr<Texture>& page = gs.helpTextures[gs.pageIndex];
        pageCovers = page && page->opaque;
    }
    underlayDrawn = !pageCovers && !(keptValid && sameViewport(keptViewport, frame) && frameLayers == keptLayers);
}

bool playLayersDrawn() { return underlayDrawn; }
bool backdropShows() { return !pageCovers; }

void drawDarkenedPlayScreen()
{
    if (pageCovers) return;
    if (!underlayDrawn) {
        replayPlayScreen();
        return;
    }
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    drawPlainQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    if (!layersKnown) return;
    keptValid = keepPlayScreen();
    keptViewport = frame;
    std::swap(keptLayers, frameLayers);
}

void drawShownParts(const std::unique_ptr<Texture>& picture, float x1, float y1, float x2, float y2)
{
    if (!bindPicture(picture)) return;
    const Texture& texture = *picture;
    if (!cheap || !texture.covered || texture.width == 0 || texture.height == 0) {
        drawQuad(x1, y1, x2, y2);
        return;
    }
    // Drawing frame to drawable pixels (top-left origin).
    const double unitX = frame.width / 320.0;
    const double unitY = frame.height / 480.0;
    const double left = frame.x + (x1 - kScreenLeft) * unitX;
    const double right = frame.x + (x2 - kScreenLeft) * unitX;
    const double top = frame.y + (y1 - kScreenTop) * unitY;
    const double bottom = frame.y + (y2 - kScreenTop) * unitY;
    const int frameRight = frame.x + frame.width;
    const int frameBottom = frame.y + frame.height;

    glEnable(GL_SCISSOR_TEST);
    for (const TexelRect& part : texture.shownParts) {
        // A part on the picture's edge reaches the frame's edge: nothing is
        // drawn beyond the quad, and no rounding can cut its last pixels.
        const int px0 = part.x0 == 0 ? frame.x : firstPixelFrom(left + (right - left) * part.x0 / texture.width);
        const int px1 = part.x1 >= texture.width ? frameRight
                                                 : firstPixelFrom(left + (right - left) * part.x1 / texture.width);
        // Row 0 of the picture is its bottom.
        const int py0 = part.y1 >= texture.height
                            ? frame.y
                            : firstPixelFrom(bottom - (bottom - top) * part.y1 / texture.height);
        const int py1 = part.y0 == 0 ? frameBottom
                                     : firstPixelFrom(bottom - (bottom - top) * part.y0 / texture.height);
        const int x0 = std::max(px0, frame.x);
        const int x1c = std::min(px1, frameRight);
        const int y0 = std::max(py0, frame.y);
        const int y1c = std::min(py1, frameBottom);
        if (x1c <= x0 || y1c <= y0) continue;
        glScissor(x0, frame.windowHeight - y1c, x1c - x0, y1c - y0);
        drawQuad(x1, y1, x2, y2);
    }
    restoreFrameScissor();
}
