/*
 * Copies the drawn picture into a power-of-two texture, draws it back one texel per pixel with GL
 * 1.1's fixed pipeline and client arrays, and hashes the picture by reading it back. copyFrame
 * ties the texture to the current SDL context and gives it new storage only when the rounded size
 * changes. drawCopy and replayCopy then sample that texture; replayCopy turns blending and the
 * alpha test off and sets GL_REPLACE around the draw, then sets them back. drawInFramePixels swaps
 * both matrices for a pixel projection and pops them again afterwards.
 */
#include "render/screen_copy.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/quad.h"

namespace {
int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < (1 << 20)) p *= 2;
    return p;
}
}  // namespace

bool copyInCurrentContext(const ScreenCopy& copy)
{
    return copy.name != 0 && copy.context == SDL_GL_GetCurrentContext();
}

bool copyFrame(ScreenCopy& copy, const Viewport& frame)
{
    // A name from another context means nothing in this one, so the copy starts over without
    // deleting it.
    if (copy.context != SDL_GL_GetCurrentContext()) copy = ScreenCopy{SDL_GL_GetCurrentContext()};
    const int width = powerOfTwoAtLeast(frame.width);
    const int height = powerOfTwoAtLeast(frame.height);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // Checked before any name is made, so a frame that is too big or empty creates no texture.
    if (width > maxSide || height > maxSide || frame.width <= 0 || frame.height <= 0) return false;
    GLuint name = copy.name;
    if (name == 0) glGenTextures(1, &name);
    copy.name = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // Same rounded size: the old storage is kept and only its lower-left frame-sized corner is
    // overwritten; the texels beyond it go unused.
    if (width != copy.width || height != copy.height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        copy.width = width;
        copy.height = height;
    }
    // Converts to GL's bottom-left origin: a window 800 high with a frame at y 50, 700 high, reads
    // from row 50.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.x, frame.windowHeight - frame.y - frame.height,
                        frame.width, frame.height);
    return true;
}

void drawInFramePixels(const Viewport& frame, const float* vertices, const float* texCoords, size_t vertexCount)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit per drawable pixel, from the frame's bottom-left corner, as PixelArea is given.
    glOrtho(0.0, frame.width, 0.0, frame.height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertexCount));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void drawCopy(const ScreenCopy& copy, const Viewport& frame, const PixelArea* area)
{
    if (area) {
        // Texel (x, y) of the copy holds pixel (x, y) from the frame's bottom-left.
        static std::vector<float> texCoords;
        texCoords.resize(area->size());
        for (size_t i = 0; i + 1 < area->size(); i += 2) {
            // Divides by the texture's size, not the frame's: x 300 in a copy 512 wide gives
            // 0.586, a texel edge for whole-pixel vertices.
            texCoords[i] = (*area)[i] / static_cast<float>(copy.width);
            texCoords[i + 1] = (*area)[i + 1] / static_cast<float>(copy.height);
        }
        glBindTexture(GL_TEXTURE_2D, copy.name);
        drawInFramePixels(frame, area->data(), texCoords.data(), area->size() / 2);
        return;
    }
    // The frame's share of the texture: a frame 600 wide in a copy 1024 wide gives s = 0.586.
    const float s = static_cast<float>(frame.width) / static_cast<float>(copy.width);
    const float t = static_cast<float>(frame.height) / static_cast<float>(copy.height);
    const float vertices[8] = {kScreenLeft, kScreenTop, kScreenRight, kScreenTop,
                               kScreenLeft, kScreenBottom, kScreenRight, kScreenBottom};
    // The top vertices take t because the copy's rows run upwards from the frame's bottom.
    const float texCoords[8] = {0.0f, t, s, t, 0.0f, 0.0f, s, 0.0f};
    glBindTexture(GL_TEXTURE_2D, copy.name);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void replayCopy(const ScreenCopy& copy, const Viewport& frame, const PixelArea* area)
{
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawCopy(copy, frame, area);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
}

void restoreFrameScissor(const Viewport& frame)
{
    if (frame.width != frame.windowWidth || frame.height != frame.windowHeight) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(frame.x, frame.windowHeight - frame.y - frame.height, frame.width, frame.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

uint64_t hashFrame(const Viewport& frame)
{
    // Every read waits for the renderer. In a browser that is a round trip
    // to its GPU process, several milliseconds each: few large bands there.
    // A desktop reads small ones, which keeps the memory peak down.
#ifdef __EMSCRIPTEN__
    constexpr size_t kBandBytes = size_t(4) << 20;
#else
    constexpr size_t kBandBytes = size_t(128) << 10;
#endif
    const size_t rowBytes = size_t(std::max(frame.width, 1)) * 4;
    // For example, a frame 1000 wide has 4000-byte rows, so 128 KiB gives bands of 32 rows,
    // clamped to between 1 row and the frame's height.
    const int bandRows = int(std::clamp<size_t>(kBandBytes / rowBytes, 1, size_t(std::max(frame.height, 1))));
    std::vector<uint8_t> band(rowBytes * size_t(bandRows));
    // The 64-bit FNV-1a offset basis and prime, applied to each byte in turn.
    uint64_t hash = 1469598103934665603ull;
    const int bottom = frame.windowHeight - frame.y - frame.height;
    // Rows arrive back to back, as rowBytes assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int row = 0; row < frame.height; row += bandRows) {
        const int rows = std::min(bandRows, frame.height - row);
        glReadPixels(frame.x, bottom + row, frame.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        for (size_t i = 0; i < size_t(frame.width) * rows * 4; ++i) hash = (hash ^ band[i]) * 1099511628211ull;
    }
    return hash;
}

