#pragma once
// Drawing only what shows on the overlay screens. Two savings, each giving
// the very same pixels as drawing everything:
// - a picture layer is drawn only over its shown parts (found from its
//   alpha at start-up), each part cut out with the scissor, so the same
//   quad produces the same fragments and the parts left out would not
//   have changed a pixel;
// - the darkened play screen under the menu, score, help and name-entry
//   screens does not change while one of them shows, so it is drawn once,
//   copied into a texture and copied back in the following frames; under
//   an opaque help page it is not drawn at all.
// Only *_gl.cpp files include this header.
#include <memory>

#include "assets/texture.h"
#include "render/viewport.h"

// Called by beginFrame with the picture's place in drawable pixels: decides
// whether this frame draws the play-screen layers.
void chooseUnderlay(const Viewport& viewport);
// False when this frame's overlay replays or hides the play-screen layers;
// their drawing steps then draw nothing.
bool playLayersDrawn();
// False when an opaque help page covers everything below it.
bool backdropShows();

// The play screen darkened at 0.8: drawn and kept, or replayed.
void drawDarkenedPlayScreen();

// The full-screen background in the current colour. An opaque background
// is filtered over the picture's pixels once and then drawn texel for
// pixel, which gives the same colours as filtering it every frame.
void drawTintedBackground(const std::unique_ptr<Texture>& background);

// True when the background is drawn from its filtered copy (the driver
// passed the check that the copy gives the same colours).
bool backgroundFromCopy();

// A picture on the quad (x1, y1)-(x2, y2), drawn only over its shown parts.
void drawShownParts(const std::unique_ptr<Texture>& picture, float x1, float y1, float x2, float y2);

// Test hook: false draws every layer whole and never replays the play
// screen: the plain drawing the cheap one must match.
void setCheapLayers(bool enabled);
