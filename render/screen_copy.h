#pragma once
// A copy of the picture's pixels in a texture, drawn back texel for pixel:
// what the two overlay savings (kept_play_screen_gl.cpp and
// filtered_background_gl.cpp) are made of. Only *_gl.cpp files include
// this header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/viewport.h"

// In the context it was made in (a new context, as tests make, starts over).
struct ScreenCopy {
    void* context = nullptr;
    uint32_t name = 0;
    int width = 0;   // texture size, powers of two
    int height = 0;
};

// True when `copy` was made in the current GL context.
bool copyInCurrentContext(const ScreenCopy& copy);

// Copies the picture's pixels (`frame`, drawable pixels, top-left origin)
// into `copy`; false when no texture can hold them.
bool copyFrame(ScreenCopy& copy, const Viewport& frame);

// Part of the picture: triangles in drawable pixels counted from the
// frame's bottom-left corner, on whole pixels. Null stands for all of it.
using PixelArea = std::vector<float>;

// Draws a copy back over the picture (or over `area` of it), texel for
// pixel: nearest texels sampled at pixel centres, in the GL state the
// caller set.
void drawCopy(const ScreenCopy& copy, const Viewport& frame, const PixelArea* area = nullptr);

// Draws a copy exactly as it was: no blending, no alpha test, the texel
// replacing the colour.
void replayCopy(const ScreenCopy& copy, const Viewport& frame, const PixelArea* area = nullptr);

// Draws triangles given in drawable pixels from the frame's bottom-left
// corner, texture coordinates alongside, then puts the matrices back.
void drawInFramePixels(const Viewport& frame, const float* vertices, const float* texCoords, size_t vertexCount);

// A hash of the picture's pixels (`frame`), read back a band of rows at a
// time: how a saving checks that it draws what full drawing draws.
uint64_t hashFrame(const Viewport& frame);

// Back to the frame's own scissor box: on with black bars, else off.
void restoreFrameScissor(const Viewport& frame);
