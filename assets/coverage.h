#pragma once
// Which parts of a picture show at all. A full-screen layer that is
// transparent over most of its area is drawn only where it has visible
// texels; a fully opaque one hides everything drawn before it.
#include "assets/texture.h"

constexpr int kCoverageTile = 16;  // texels per side of the grid the parts follow

// Fills `shownParts`, `covered` and `opaque` from the decoded pixels. The
// parts are unions of grid tiles: a tile belongs when any texel in it or
// next to it has alpha above 0 (linear filtering reads one texel around).
// Pictures without an alpha channel are opaque and shown everywhere.
void findShownParts(Texture& texture);
