#pragma once
// Bitmap fonts for the game: a FreeType-rendered atlas plus one record per
// character, written in the GLF layout the game reads.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct GlfGlyph {
    float width, height;             // drawn size as fractions of the texture size
    float texLeft, texTop, texRight, texBottom;
};

struct GlfFont {
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t firstChar = 32, lastChar = 126;
    std::vector<GlfGlyph> glyphs;
    std::vector<uint8_t> texels;     // luminance, alpha per texel; row 0 is t = 0
    // Reported metrics, in drawing units at scale 1.
    double lineUnits = 0, emUnits = 0;
    int supersample = 1;
};

struct FontStyle {
    const char* path;
    double lineUnits;     // the height of every glyph cell (the line box)
    double emUnits;       // type size; 0 picks the largest that fits the line box
    double trackUnits;    // added to every advance (negative tightens)
    int supersample;      // atlas texels per drawing unit
    double numeralWidth = 1;  // horizontal squeeze of the digits and , . -
};

// The characters numbers are written with; a font may draw them narrower
// than its letters so that long scores fit beside their labels.
bool isNumeral(int c);

GlfFont buildFont(const FontStyle& style);
bool writeGlf(const std::string& path, const GlfFont& font);

// Unscaled width of a text as the game lays it out.
double textUnits(const GlfFont& font, const std::string& text);

// Checks that the texts of the game's screens fit where they are drawn;
// prints each failure and returns false if any.
bool checkFits(const GlfFont& font, const GlfFont& small, bool verbose);

// Renders sample screens (PNG files in dir) from the font data exactly as the game lays the
// glyphs out, sampling the atlas with linear filtering, into a PNG.
bool writeFontPreview(const std::string& path, const GlfFont& font, const GlfFont& small);

// A help page (opaque ARGB texels) as the game shows it, with its texts.
bool writeHelpPreview(const std::string& path, const GlfFont& small, const unsigned char* argb,
                      int width, int height, int stride);

}  // namespace art
