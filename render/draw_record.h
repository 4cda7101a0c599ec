#pragma once
// What the drawing laid out, for tests: each text with its position,
// alignment and font, and each quad with its corners, texture coordinates
// and the texture bound. Recording is off (null) in the game.
#include <string>
#include <vector>

#include "assets/font.h"

enum class TextAlign { Left, Centre, Right };

struct DrawnText {
    std::string text;
    const Font* font;
    float scale;
    float x;
    float y;
    TextAlign align;
};

struct DrawnQuad {
    unsigned texture;           // GL name bound when drawn; 0 for a plain quad
    float x1, y1, x2, y2;       // top-left and bottom-right corners
    float sLeft, tTop, sRight, tBottom;
};

struct DrawRecord {
    std::vector<DrawnText> texts;
    std::vector<DrawnQuad> quads;
};

// Set by a test around the frames it looks at.
extern DrawRecord* drawRecord;
