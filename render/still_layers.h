#pragma once
// The layers an overlay draws over its moving background (logo, buttons,
// texts), composited once while they stay the same: each pixel's fragments
// are sorted into a few "peels" (the first fragment that reaches it, the
// second, ...), kept in one texture of the tiles they touch, and drawn back
// texel for pixel with the frame's own blending. Each blend a pixel sees is
// then the one full drawing does, with the same 8-bit values, so the picture
// is the same where the driver rounds fragments to 8 bits before blending;
// a check against full drawing decides, and the layers are drawn in full
// where it fails. Only GL code (render/*_gl.cpp, app/, front tests)
// includes this header.
#include <cstddef>
#include <functional>

#include "render/display_list.h"
#include "render/screen_copy.h"

// Asks SDL for the stencil buffer the peeling counts fragments in; call
// before the window is made.
void askForStencil();

// True when the composite in the current context draws the commands from
// `first` to the end of `list` over `frame`.
bool stillLayersFit(const DisplayList& list, size_t first, const Viewport& frame);

// True when the layers are worth compositing: the same as the last frame's
// (layers that change every frame are drawn in full) and not already
// found to differ from full drawing.
bool stillLayersWorthBuilding(const DisplayList& list, size_t first, const Viewport& frame);

// Composites the layers `drawLayers` draws, then checks the composite
// against full drawing over what `drawUnder` draws and over a plain colour.
// Leaves the picture as drawUnder followed by drawLayers draws it.
void buildStillLayers(const DisplayList& list, size_t first, const Viewport& frame,
                      const std::function<void()>& drawUnder, const std::function<void()>& drawLayers);

// Draws the composite over the picture (the caller checked that it fits).
void drawStillLayers(const Viewport& frame);
// Where anything beneath the composite shows: all of the frame but the
// tiles the layers cover opaquely. Null when that is the whole frame.
const PixelArea* stillLayersOpenArea();
