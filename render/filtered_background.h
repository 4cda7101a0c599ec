#pragma once
// The opaque background picture as linear filtering spreads it over this
// picture's pixels, filtered once and then drawn texel for pixel: the same
// colours without filtering every frame. Only *_gl.cpp files include this
// header.
#include <cstdint>

#include "render/screen_copy.h"
#include "render/viewport.h"

// True when the filtered copy of texture (name, upload) for `frame` is
// ready in the current context.
bool filteredBackgroundFits(uint32_t name, uint32_t upload, const Viewport& frame);

// Filters the background over the picture, copies it and clears the
// picture again (to the frame's clear colour, within its scissor). The
// copy is used only where the driver gives it the colours filtering gives:
// it does where the driver rounds filtered texels to 8 bits before
// colouring them, as Mesa's software renderer does.
void filterBackground(uint32_t name, uint32_t upload, const Viewport& frame);

// Draws the filtered copy (over all the picture, or over `area` of it) in
// the colour the caller set, blended, without the alpha test (the colour's
// alpha must pass it).
void drawFilteredBackground(const Viewport& frame, const PixelArea* area = nullptr);
