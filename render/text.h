#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/scene.h"
#include "assets/font.h"

// Text is drawn in the text frame (y up; y is the top edge of the line),
// recorded whole: replay lays it out. Centred text is shifted left by the
// sum of its glyphs' half widths, right-aligned text by its advance.
void recordTextAt(const Font& font, float scale, float x, const char* text, float y);
void recordTextCentred(const Font& font, float scale, float x, const char* text, float y);
void recordTextRight(const Scene& s, float scale, float x, const char* text, float y);  // always smallFont

// Digits grouped in threes with commas: -1234567 -> "-1,234,567".
std::string formatThousands(int32_t value);
// timeLeft in seconds with two decimals: 29983 -> "29.98"; below 100 ms
// ".00" to ".09", and ".00" for a negative clock.
std::string formatTimeLeft(const Scene& s);

// --- glyph layout, without GL ---

constexpr int kTextMaxChars = 1000;                 // longer texts are cut here
constexpr int kTextMaxVertices = 4 * kTextMaxChars;

// One text laid out as a triangle strip: four vertices per drawn glyph,
// two floats per position and per texture coordinate. Lives on the caller's
// stack for one draw call.
struct TextLayout {
    float vertices[kTextMaxVertices * 2];
    float texCoords[kTextMaxVertices * 2];
    int vertexCount;   // 4 per drawn glyph
    float advance;     // sum of the drawn glyphs' widths
    float halfAdvance; // sum of half widths, accumulated glyph by glyph
};

// Lays out `text` (NUL-terminated, at most kTextMaxChars bytes read) with
// the pen starting at (x, y). Characters outside the font's range, and
// fonts without glyphs, lay out nothing and do not move the pen.
void layoutText(const Font& font, float scale, float x, float y, const char* text, TextLayout* out);

// The unscaled width of a text: the sum of float(textureWidth) * glyph width
// over its drawable characters.
float textWidth(const Font& font, const char* text);

// A text cut to `room` units at `scale`: whole when it fits, else its
// longest beginning that fits with "..." after it. For names on the score
// tables; the stored name is not touched.
std::string fitTextStart(const Font& font, float scale, const std::string& text, float room);
// The same keeping the end of the text, with "..." before it: the name box
// shows the end of what is being typed.
std::string fitTextEnd(const Font& font, float scale, const std::string& text, float room);
