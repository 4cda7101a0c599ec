/*
 * Decodes a GLF bitmap font from bytes: a 24-byte little-endian header, a 24-byte record of six
 * floats per glyph, then two bytes per texel. Counts are checked against limits and the buffer
 * length before reading, and font and texels are written only on success, so a failed decode
 * leaves both untouched.
 */
#include "assets/glf.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t kHeaderSize = 24;
constexpr size_t kGlyphSize = 24;

uint32_t readU32(const uint8_t* p)
{
    // Little-endian whatever the host's byte order.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t readI32(const uint8_t* p) { return static_cast<int32_t>(readU32(p)); }

float readF32(const uint8_t* p)
{
    const uint32_t bits = readU32(p);
    float value;
    // memcpy reads the bits as a float without breaking aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

bool decodeGlf(const uint8_t* data, size_t size, Font& font, std::vector<uint8_t>& texels)
{
    if (data == nullptr || size < kHeaderSize) return false;
    // The words at offsets 0 and 20 are slots for the texture name and the
    // glyph pointer of whoever wrote the file; they mean nothing here.
    const int32_t textureWidth = readI32(data + 4);
    const int32_t textureHeight = readI32(data + 8);
    const int32_t firstChar = readI32(data + 12);
    const int32_t lastChar = readI32(data + 16);

    // 64-bit so the subtraction cannot overflow; lastChar below firstChar gives a count under 1
    // and fails. For example, 32..126 gives 95 glyphs.
    const int64_t count = int64_t{lastChar} - firstChar + 1;
    if (count < 1 || count > kGlfMaxGlyphs) return false;
    if (textureWidth < 0 || textureWidth > kGlfMaxTextureSide) return false;
    if (textureHeight < 0 || textureHeight > kGlfMaxTextureSide) return false;

    const size_t glyphBytes = static_cast<size_t>(count) * kGlyphSize;
    const size_t texelBytes = static_cast<size_t>(textureWidth) * textureHeight * 2;
    // Subtracting from the remaining size instead of adding the parts cannot overflow; size is at
    // least kHeaderSize here.
    if (size - kHeaderSize < glyphBytes || size - kHeaderSize - glyphBytes < texelBytes) {
        return false;
    }

    std::vector<FontGlyph> glyphs(static_cast<size_t>(count));
    const uint8_t* p = data + kHeaderSize;
    for (FontGlyph& glyph : glyphs) {
        glyph.width = readF32(p);
        glyph.height = readF32(p + 4);
        glyph.texLeft = readF32(p + 8);
        glyph.texTop = readF32(p + 12);
        glyph.texRight = readF32(p + 16);
        glyph.texBottom = readF32(p + 20);
        p += kGlyphSize;
    }

    texels.assign(p, p + texelBytes);
    font.textureWidth = textureWidth;
    font.textureHeight = textureHeight;
    font.firstChar = firstChar;
    font.lastChar = lastChar;
    font.glyphs = std::move(glyphs);
    return true;
}
