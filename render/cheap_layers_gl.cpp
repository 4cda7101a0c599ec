#include "render/cheap_layers.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/redraw.h"
#include "game/state.h"
#include "render/quad_gl.h"

namespace {
bool cheap = true;
Viewport frame;           // this frame's picture, drawable pixels, top-left origin
bool underlayDrawn = true;
bool layersKnown = false;  // frameLayers holds this frame's play layers
bool pageCovers = false;

// A copy of the picture's pixels in a texture of at least its size, in the
// context it was made in (a new context, as tests make, starts over).
struct ScreenCopy {
    SDL_GLContext context = nullptr;
    GLuint name = 0;
    int width = 0;   // texture size, powers of two
    int height = 0;
};

// The darkened play screen, kept while an overlay shows.
ScreenCopy kept;
bool keptValid = false;
// The background picture as linear filtering spreads it over this
// picture's pixels: drawn from it texel for pixel, it gives the same
// colours without filtering every frame.
ScreenCopy filteredBackground;
bool filteredValid = false;
Viewport filteredViewport;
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

// Copies the picture's pixels into `copy`; false when no texture can hold them.
bool copyFrame(ScreenCopy& copy)
{
    if (copy.context != SDL_GL_GetCurrentContext()) copy = ScreenCopy{SDL_GL_GetCurrentContext()};
    const int width = powerOfTwoAtLeast(frame.width);
    const int height = powerOfTwoAtLeast(frame.height);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (width > maxSide || height > maxSide || frame.width <= 0 || frame.height <= 0) return false;
    if (copy.name == 0) glGenTextures(1, &copy.name);
    glBindTexture(GL_TEXTURE_2D, copy.name);
    if (width != copy.width || height != copy.height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        copy.width = width;
        copy.height = height;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.x, frame.windowHeight - frame.y - frame.height,
                        frame.width, frame.height);
    return true;
}

// Draws a copy back over the picture, texel for pixel: nearest texels
// sampled at pixel centres, in the GL state the caller set.
void drawCopy(const ScreenCopy& copy)
{
    const float s = static_cast<float>(frame.width) / static_cast<float>(copy.width);
    const float t = static_cast<float>(frame.height) / static_cast<float>(copy.height);
    const float vertices[8] = {kScreenLeft, kScreenTop, kScreenRight, kScreenTop,
                               kScreenLeft, kScreenBottom, kScreenRight, kScreenBottom};
    const float texCoords[8] = {0.0f, t, s, t, 0.0f, 0.0f, s, 0.0f};
    glBindTexture(GL_TEXTURE_2D, copy.name);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Draws a copy exactly as it was: no blending, no alpha test, the texel
// replacing the colour.
void replayCopy(const ScreenCopy& copy)
{
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawCopy(copy);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
}

// A hash of the picture's pixels, read a band of rows at a time.
uint64_t hashFrame()
{
    constexpr int kBand = 64;
    std::vector<uint8_t> band(size_t(frame.width) * kBand * 4);
    uint64_t hash = 1469598103934665603ull;
    const int bottom = frame.windowHeight - frame.y - frame.height;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int row = 0; row < frame.height; row += kBand) {
        const int rows = std::min(kBand, frame.height - row);
        glReadPixels(frame.x, bottom + row, frame.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        for (size_t i = 0; i < size_t(frame.width) * rows * 4; ++i) hash = (hash ^ band[i]) * 1099511628211ull;
    }
    return hash;
}

// Whether drawing the filtered copy gives the colours that filtering the
// picture gives. It does where the driver rounds filtered texels to 8 bits
// before colouring them, as Mesa's software renderer does; a driver that
// keeps more bits gets the picture filtered every frame, which is exact
// everywhere.
bool filteredCopyIsExact(const Texture& background)
{
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0.9f, 0.35f, 0.62f, 0.65f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, background.textureName);
    drawQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    const uint64_t filtered = hashFrame();
    glClear(GL_COLOR_BUFFER_BIT);
    drawCopy(filteredBackground);
    const uint64_t copied = hashFrame();
    glPopMatrix();
    return filtered == copied;
}

// Spreads the background over this picture's pixels once: drawn with its
// texels replacing the colour, copied, and the frame cleared again.
void filterBackground()
{
    const std::unique_ptr<Texture>& background = gameState.backgroundTexture;
    filteredValid = false;
    if (!background || !background->opaque) return;
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, background->textureName);
    drawQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glPopMatrix();
    filteredValid = copyFrame(filteredBackground) && filteredCopyIsExact(*background);
    filteredViewport = frame;
    glClear(GL_COLOR_BUFFER_BIT);  // beginFrame's clear colour, within its scissor
}
}  // namespace

void setCheapLayers(bool enabled)
{
    cheap = enabled;
    keptValid = false;
    filteredValid = false;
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
    if (kept.context != SDL_GL_GetCurrentContext()) keptValid = false;
    if (filteredBackground.context != SDL_GL_GetCurrentContext() || !sameViewport(filteredViewport, frame)) {
        filteredValid = false;
    }
    if (gs.screen == Help && gs.pageIndex >= 0 && gs.pageIndex < kHelpPages) {
        const std::unique_ptr<Texture>& page = gs.helpTextures[gs.pageIndex];
        pageCovers = page && page->opaque;
    }
    underlayDrawn = !pageCovers && !(keptValid && sameViewport(keptViewport, frame) && frameLayers == keptLayers);
    // Not in the first overlay frame, which would then show later.
    if (!pageCovers && !filteredValid && keptValid) filterBackground();
}

bool playLayersDrawn() { return underlayDrawn; }
bool backdropShows() { return !pageCovers; }

void drawDarkenedPlayScreen()
{
    if (pageCovers) return;
    if (!underlayDrawn) {
        replayCopy(kept);
        return;
    }
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    drawPlainQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    if (!layersKnown) return;
    keptValid = copyFrame(kept);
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

void drawTintedBackground(const std::unique_ptr<Texture>& background)
{
    if (!cheap || !filteredValid || !background) {
        drawShownParts(background, kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
        return;
    }
    drawCopy(filteredBackground);  // in the tint the caller set, blended
}

bool backgroundFromCopy() { return cheap && filteredValid; }
