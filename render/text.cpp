#include "render/scene.h"
#include "render/text.h"

#include <algorithm>
#include <cstdio>

#include "game/state.h"
#include "render/display_list.h"

namespace {
// The glyph of byte c, or null when the font has none for it. Bytes from
// 0x80 up count as negative codes, so they fall below any sane range.
const FontGlyph* glyphFor(const Font& font, char byte)
{
    const int32_t c = static_cast<signed char>(byte);
    if (c < font.firstChar || c > font.lastChar) return nullptr;
    // 64-bit: a damaged range must not overflow into a valid-looking index.
    const int64_t index = static_cast<int64_t>(c) - font.firstChar;
    if (index < 0 || index >= static_cast<int64_t>(font.glyphs.size())) return nullptr;
    return &font.glyphs[static_cast<size_t>(index)];
}
}  // namespace

void layoutText(const Font& font, float scale, float x, float y, const char* text, TextLayout* out)
{
    out->vertexCount = 0;
    out->advance = 0.0f;
    out->halfAdvance = 0.0f;
    if (!text) return;
    float pen = x;
    float* v = out->vertices;
    float* t = out->texCoords;
    for (int i = 0; i < kTextMaxChars && text[i] != '\0'; ++i) {
        const FontGlyph* g = glyphFor(font, text[i]);
        if (!g) continue;
        const float w = static_cast<float>(font.textureWidth) * g->width * scale;
        const float h = static_cast<float>(font.textureHeight) * g->height * scale;
        const float quad[8] = {pen, y, pen, y - h, pen + w, y, pen + w, y - h};
        const float tex[8] = {g->texLeft, g->texTop, g->texLeft, g->texBottom,
                              g->texRight, g->texTop, g->texRight, g->texBottom};
        for (int k = 0; k < 8; ++k) {
            v[k] = quad[k];
            t[k] = tex[k];
        }
        v += 8;
        t += 8;
        out->vertexCount += 4;
        out->advance += w;
        out->halfAdvance += w * 0.5f;
        pen += w;
    }
}

float textWidth(const Font& font, const char* text)
{
    float width = 0.0f;
    if (!text) return width;
    for (int i = 0; i < kTextMaxChars && text[i] != '\0'; ++i) {
        const FontGlyph* g = glyphFor(font, text[i]);
        if (g) width += static_cast<float>(font.textureWidth) * g->width;
    }
    return width;
}

namespace {
constexpr const char* kEllipsis = "...";

float scaledWidth(const Font& font, float scale, const std::string& text)
{
    return textWidth(font, text.c_str()) * scale;
}

// Keeps `count` characters from the start (or the end) and marks the cut.
std::string cutText(const std::string& text, size_t count, bool keepEnd)
{
    if (keepEnd) return kEllipsis + text.substr(text.size() - count);
    return text.substr(0, count) + kEllipsis;
}

std::string fitText(const Font& font, float scale, const std::string& text, float room, bool keepEnd)
{
    if (scaledWidth(font, scale, text) <= room) return text;
    // Add characters from the kept end while they fit beside the dots; then
    // measure the whole cut text as drawing will, and give back any
    // character that rounding pushed over.
    const float dots = scaledWidth(font, scale, kEllipsis);
    const size_t length = std::min(text.size(), static_cast<size_t>(kTextMaxChars));
    size_t count = 0;
    float used = dots;
    while (count < length) {
        const char c = keepEnd ? text[text.size() - 1 - count] : text[count];
        const char one[2] = {c, '\0'};
        const float next = used + textWidth(font, one) * scale;
        if (!(next <= room)) break;  // also ends on widths a damaged font made NaN
        used = next;
        ++count;
    }
    for (;;) {
        std::string cut = cutText(text, count, keepEnd);
        if (scaledWidth(font, scale, cut) <= room) return cut;
        if (count == 0) return std::string();
        --count;
    }
}
}  // namespace

std::string fitTextStart(const Font& font, float scale, const std::string& text, float room)
{
    return fitText(font, scale, text, room, false);
}

std::string fitTextEnd(const Font& font, float scale, const std::string& text, float room)
{
    return fitText(font, scale, text, room, true);
}

std::string formatThousands(int32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", static_cast<int>(value));
    std::string text = digits;
    // A comma before the last 3, 6, 9 ... characters while anything stands
    // to its left; then a sign is never followed by a comma.
    for (int pos = static_cast<int>(text.size()) - 3; pos > 0; pos -= 3) {
        text.insert(static_cast<size_t>(pos), 1, ',');
    }
    if (text.size() > 1 && text[0] == '-' && text[1] == ',') text.erase(1, 1);
    return text;
}

std::string formatTimeLeft(const Scene& s)
{
    const int32_t ms = s.midend.game.timeLeft;
    if (ms < 0) return ".00";
    if (ms < 100) {
        // Hundredths rounded down, in the same style as longer values.
        char text[8];
        std::snprintf(text, sizeof text, ".0%i", static_cast<int>(ms / 10));
        return text;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", static_cast<int>(ms));
    std::string text = digits;
    text.pop_back();                        // milliseconds -> hundredths
    text.insert(text.size() - 2, 1, '.');
    return text;
}

void recordTextAt(const Font& font, float scale, float x, const char* text, float y)
{
    recordText(font, scale, x, y, text, TextAlign::Left);
}

void recordTextCentred(const Font& font, float scale, float x, const char* text, float y)
{
    recordText(font, scale, x, y, text, TextAlign::Centre);
}

void recordTextRight(const Scene& s, float scale, float x, const char* text, float y)
{
    recordText(s.presentation.smallFont, scale, x, y, text, TextAlign::Right);
}
