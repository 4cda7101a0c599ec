/*
 * Keeps one copy of the background texture as filtered over the current viewport, tagged with the
 * texture name, upload number and viewport it was made for. filterBackground draws the texture
 * unblended with GL_REPLACE and copies the pixels. It marks the copy valid only if drawing through
 * the copy hashes the same as drawing the texture directly. filteredBackgroundFits then requires
 * every tag to match.
 */
#include "render/filtered_background.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "render/quad.h"
#include "render/screen_copy.h"

namespace {
struct FilteredBackground {
    ScreenCopy copy;
    Viewport frame;
    uint32_t name = 0;
    uint32_t upload = 0;
    bool valid = false;
} filtered;

void drawWholeQuad()
{
    const float vertices[8] = {kScreenLeft, kScreenTop, kScreenRight, kScreenTop,
                               kScreenLeft, kScreenBottom, kScreenRight, kScreenBottom};
    // The screen's top samples t = 1 and its bottom t = 0.
    const float texCoords[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Whether drawing the filtered copy gives the colours filtering the picture gives.
bool filteredCopyIsExact(uint32_t name, const Viewport& frame)
{
    glPushMatrix();
    glLoadIdentity();
    // Both test draws use this one tint under the same modulate and blend state, so only the
    // filtering path differs between them.
    glColor4f(0.9f, 0.35f, 0.62f, 0.65f);
    // Clearing before each draw makes both hashes start from the same picture.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, name);
    drawWholeQuad();
    const uint64_t direct = hashFrame(frame);
    glClear(GL_COLOR_BUFFER_BIT);
    drawFilteredBackground(frame);
    const uint64_t copied = hashFrame(frame);
    glPopMatrix();
    return direct == copied;
}
}  // namespace

bool filteredBackgroundFits(uint32_t name, uint32_t upload, const Viewport& frame)
{
    const Viewport& f = filtered.frame;
    // The copy holds pixels for one viewport, so all six fields must match, and a different upload
    // number under the same name rejects it.
    return filtered.valid && copyInCurrentContext(filtered.copy) && filtered.name == name &&
           filtered.upload == upload && f.windowWidth == frame.windowWidth &&
           f.windowHeight == frame.windowHeight && f.x == frame.x && f.y == frame.y && f.width == frame.width &&
           f.height == frame.height;
}

void filterBackground(uint32_t name, uint32_t upload, const Viewport& frame)
{
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, name);
    drawWholeQuad();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glPopMatrix();
    // valid is false when the copy fails or the hashes differ. The tags are still stored, but
    // filteredBackgroundFits then returns false.
    filtered.valid = copyFrame(filtered.copy, frame) && filteredCopyIsExact(name, frame);
    filtered.frame = frame;
    filtered.name = name;
    filtered.upload = upload;
    glClear(GL_COLOR_BUFFER_BIT);  // the frame's clear colour, within its scissor
}

void drawFilteredBackground(const Viewport& frame, const PixelArea* area)
{
    // The tint's alpha lies far above the alpha test's bar, so the test
    // can only cost time (software renderers then leave their fast path).
    glDisable(GL_ALPHA_TEST);
    drawCopy(filtered.copy, frame, area);
    glEnable(GL_ALPHA_TEST);
}
