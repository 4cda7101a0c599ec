#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/font.h"

// Limits on what a font file may announce; anything beyond is refused as
// damaged before a byte is allocated.
constexpr int32_t kGlfMaxTextureSide = 4096;
constexpr int64_t kGlfMaxGlyphs = 65536;
// Header, glyph records and texels of the largest font accepted.
constexpr size_t kGlfMaxFileBytes =
    24 + size_t(kGlfMaxGlyphs) * 24 + size_t(kGlfMaxTextureSide) * kGlfMaxTextureSide * 2;

// Parses GLF bytes (no GL). On success fills the font's texture size,
// character range and glyphs (not its textureName) and `texels` with
// textureWidth x textureHeight luminance-alpha pairs, and returns true.
// Refuses, changing nothing, a header cut off, a character count below 1 or
// above kGlfMaxGlyphs, a texture side below 0 or above kGlfMaxTextureSide,
// and a file too short for the glyphs and texels its header announces.
bool decodeGlf(const uint8_t* data, size_t size, Font& font, std::vector<uint8_t>& texels);

// Reads a GLF font file into `font` and uploads its texels into textureName.
// False when the file cannot be opened (nothing else changes then, apart from
// the glyphs released first) or is refused as damaged (the font is then left
// with no glyphs, texture size 0 x 0 and character range 0..0, so it draws
// nothing; no GL call is made).
bool loadFont(Font& font, const char* path, uint32_t textureName);
