#pragma once
// Small drawing helpers shared by the screens; they record into the frame's
// display list (render/display_list.h).
#include <memory>

#include "assets/font.h"
#include "assets/texture.h"

// A quad from its top-left (x1, y1) to its bottom-right (x2, y2) corner as
// one triangle strip, with the whole picture upright on it.
void recordPicture(float x1, float y1, float x2, float y2);
// The same quad showing only part of the picture: s runs left to right,
// t = 1 is the picture's top edge.
void recordPicturePart(float x1, float y1, float x2, float y2, float sLeft, float tTop, float sRight, float tBottom);

// Binds a picture. A picture that failed to load binds nothing and returns
// false: the caller skips its quad rather than draw a stale texture.
bool bindPicture(const std::unique_ptr<Texture>& picture);

// An untextured quad: texture name 0 bound, texturing left on.
void recordPlainQuad(float x1, float y1, float x2, float y2);

// Binds a font's texture; a font that never loaded has none to bind.
void bindFont(const Font& font);

// Model-view = identity, mirrored in y: the frame text is placed in.
void loadTextFrame();

// A picture on the quad (x1, y1)-(x2, y2), drawn only over its shown parts
// (found from its alpha at start-up), each cut out with the scissor: the
// same quad gives the same fragments there, and the parts left out would
// not have changed a pixel.
void recordShownParts(const std::unique_ptr<Texture>& picture, float x1, float y1, float x2, float y2);

// The whole screen in the drawing frame.
constexpr float kScreenLeft = -160.0f;
constexpr float kScreenTop = -220.0f;
constexpr float kScreenRight = 160.0f;
constexpr float kScreenBottom = 260.0f;
