#pragma once
// A bitmap font as read from a GLF file. Pure data; loadFont uploads it.
#include <cstdint>
#include <vector>

struct FontGlyph {
    float width;      // fraction of textureWidth; also the pen advance
    float height;     // fraction of textureHeight
    float texLeft;
    float texTop;
    float texRight;
    float texBottom;
};

struct Font {
    uint32_t textureName = 0xFFFFFFFFu;  // all bits set until loaded
    uint32_t upload = 0;                 // which upload made it (see nextUploadNumber)
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t firstChar = 0;
    int32_t lastChar = 0;
    std::vector<FontGlyph> glyphs;       // glyph k is character firstChar + k
};
