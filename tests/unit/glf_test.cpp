// Parsing GLF font bytes: header, glyph records, texels and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

#include "assets/glf.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, so each word is little-endian.
void putU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the float's bit pattern into an integer and writes it as a 32-bit little-endian word.
void putF32(Bytes& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

// Builds a GLF file in memory. Glyph k gets width k + 0.5 and other fields
// derived from k, so a misplaced record shows; texel i is i & 0xFF.
struct GlfFile {
    // The six header words make 24 bytes; the decoder ignores the first and sixth.
    uint32_t word0 = 0;
    int32_t textureWidth = 3;
    int32_t textureHeight = 2;
    int32_t firstChar = 32;
    int32_t lastChar = 126;
    uint32_t word20 = 0;
    int64_t glyphCount = -1;  // records written; -1: as many as the header says
    int64_t texelBytes = -1;  // texel bytes written; -1: as many as the header says

    // Writes the header, then one 24-byte record of six floats per glyph, then two bytes per
    // texel; the defaults give 126 − 32 + 1 = 95 records and 3 × 2 × 2 = 12 texel bytes.
    Bytes bytes() const
    {
        Bytes out;
        putU32(out, word0);
        putU32(out, static_cast<uint32_t>(textureWidth));
        putU32(out, static_cast<uint32_t>(textureHeight));
        putU32(out, static_cast<uint32_t>(firstChar));
        putU32(out, static_cast<uint32_t>(lastChar));
        putU32(out, word20);
        // Done in 64 bits so that INT32_MIN to INT32_MAX gives 2^32 instead of overflowing.
        const int64_t glyphs = glyphCount >= 0 ? glyphCount : int64_t{lastChar} - firstChar + 1;
        for (int64_t k = 0; k < glyphs; ++k) {
            const float f = static_cast<float>(k);
            // The six floats are width, height, then the four texture edges, in the order the
            // decoder fills them.
            for (float v : {f + 0.5f, f + 0.25f, f / 100, f / 200, f / 300, f / 400}) putF32(out, v);
        }
        const int64_t texels =
            texelBytes >= 0 ? texelBytes : int64_t{textureWidth} * textureHeight * 2;
        for (int64_t i = 0; i < texels; ++i) out.push_back(static_cast<uint8_t>(i));
        return out;
    }
};

TEST(Glf, ReadsHeaderGlyphsAndTexels)
{
    GlfFile file;
    file.word0 = 0xDEADBEEF;  // meaningless slots in the file
    file.word20 = 0x12345678;
    Bytes bytes = file.bytes();
    bytes.push_back(0xAB);  // trailing bytes are not read

    Font font;
    font.textureName = 77;
    std::vector<uint8_t> texels;
    ASSERT_TRUE(decodeGlf(bytes.data(), bytes.size(), font, texels));
    // The decoder must keep the caller's texture name, accept the meaningless header slots and
    // ignore the trailing byte.
    EXPECT_EQ(font.textureName, 77u);  // the caller's name, never the file's
    EXPECT_EQ(font.textureWidth, 3);
    EXPECT_EQ(font.textureHeight, 2);
    EXPECT_EQ(font.firstChar, 32);
    EXPECT_EQ(font.lastChar, 126);
    ASSERT_EQ(font.glyphs.size(), 95u);

    // Code 126 is glyph 94.
    const FontGlyph& tilde = font.glyphs[126 - font.firstChar];
    // Code 126 − 32 = 94, so this record holds 94.5, 94.25, 94/100 and 94/200.
    EXPECT_FLOAT_EQ(tilde.width, 94.5f);
    EXPECT_FLOAT_EQ(tilde.height, 94.25f);
    EXPECT_FLOAT_EQ(tilde.texLeft, 0.94f);
    EXPECT_FLOAT_EQ(tilde.texTop, 0.47f);
    EXPECT_FLOAT_EQ(tilde.texRight, 94.0f / 300);
    EXPECT_FLOAT_EQ(tilde.texBottom, 94.0f / 400);
    EXPECT_FLOAT_EQ(font.glyphs[0].width, 0.5f);

    // Two bytes per texel: 3 × 2 texels give bytes 0 to 11.
    EXPECT_EQ(texels, (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(Glf, ReloadReplacesTheGlyphs)
{
    Font font;
    std::vector<uint8_t> texels;
    GlfFile big;
    Bytes bytes = big.bytes();
    ASSERT_TRUE(decodeGlf(bytes.data(), bytes.size(), font, texels));

    GlfFile small;
    small.firstChar = 65;
    small.lastChar = 66;
    small.textureWidth = 1;
    small.textureHeight = 1;
    bytes = small.bytes();
    // Codes 65 and 66 give two glyphs and a 1 × 1 texture two bytes long, replacing the earlier 95
    // glyphs and 12 bytes.
    ASSERT_TRUE(decodeGlf(bytes.data(), bytes.size(), font, texels));
    EXPECT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.firstChar, 65);
    EXPECT_EQ(texels.size(), 2u);
}

// One glyph at a negative code is accepted, and a zero width gives no texel bytes whatever the
// height.
TEST(Glf, SingleGlyphAndEmptyTexture)
{
    GlfFile file;
    file.firstChar = file.lastChar = -5;
    file.textureWidth = 0;
    file.textureHeight = 7;
    const Bytes bytes = file.bytes();
    Font font;
    std::vector<uint8_t> texels;
    ASSERT_TRUE(decodeGlf(bytes.data(), bytes.size(), font, texels));
    EXPECT_EQ(font.glyphs.size(), 1u);
    EXPECT_TRUE(texels.empty());
}

struct RefusalCase {
    const char* name;
    GlfFile file;
};

// Lets gtest print each case by its name.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class GlfRefusals : public ::testing::TestWithParam<RefusalCase> {};

// The font and texels start filled with marker values, which a refused decode must leave as they
// were.
TEST_P(GlfRefusals, LeaveTheFontUntouched)
{
    const Bytes bytes = GetParam().file.bytes();
    Font font;
    font.firstChar = 1;
    font.lastChar = 2;
    font.glyphs.resize(2);
    std::vector<uint8_t> texels = {9};
    EXPECT_FALSE(decodeGlf(bytes.data(), bytes.size(), font, texels));
    EXPECT_EQ(font.firstChar, 1);
    EXPECT_EQ(font.lastChar, 2);
    EXPECT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(texels, Bytes{9});
}

// Copies the default file and applies one change; the captureless lambdas below convert to this
// function pointer.
GlfFile with(void (*change)(GlfFile&))
{
    GlfFile file;
    change(file);
    return file;
}

// Each case breaks one rule: 30 − 32 + 1 = −1 glyphs, 31 − 32 + 1 = 0 glyphs, a 2^32 range,
// kGlfMaxGlyphs + 1 glyphs, negative or oversized sides, INT32_MAX squared texels, 94 of 95
// records, or 11 of 12 texel bytes.
INSTANTIATE_TEST_SUITE_P(
    Refused, GlfRefusals,
    ::testing::Values(
        RefusalCase{"lastBeforeFirst", with([](GlfFile& f) { f.lastChar = 30; f.glyphCount = 0; })},
        RefusalCase{"countZero", with([](GlfFile& f) { f.lastChar = 31; })},
        RefusalCase{"rangeOverflows32Bits",
                    with([](GlfFile& f) { f.firstChar = INT32_MIN; f.lastChar = INT32_MAX; f.glyphCount = 4; })},
        RefusalCase{"tooManyGlyphs",
                    with([](GlfFile& f) { f.firstChar = 0; f.lastChar = kGlfMaxGlyphs; f.glyphCount = 1; })},
        RefusalCase{"negativeWidth", with([](GlfFile& f) { f.textureWidth = -1; f.texelBytes = 0; })},
        RefusalCase{"negativeHeight", with([](GlfFile& f) { f.textureHeight = -2; f.texelBytes = 0; })},
        RefusalCase{"wideTexture",
                    with([](GlfFile& f) { f.textureWidth = kGlfMaxTextureSide + 1; f.textureHeight = 1; })},
        RefusalCase{"tallTexture",
                    with([](GlfFile& f) { f.textureHeight = kGlfMaxTextureSide + 1; f.textureWidth = 1; })},
        RefusalCase{"hugeTexture",
                    with([](GlfFile& f) { f.textureWidth = f.textureHeight = INT32_MAX; f.texelBytes = 8; })},
        RefusalCase{"glyphsCutOff", with([](GlfFile& f) { f.glyphCount = 94; f.texelBytes = 0; })},
        RefusalCase{"texelsCutOff", with([](GlfFile& f) { f.texelBytes = 11; })}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Every length below the 24-byte header is refused, and the font gets no glyphs.
TEST(Glf, CutOffHeaderIsRefused)
{
    const Bytes bytes = GlfFile().bytes();
    Font font;
    std::vector<uint8_t> texels;
    for (size_t size = 0; size < 24; ++size) {
        EXPECT_FALSE(decodeGlf(bytes.data(), size, font, texels)) << size;
    }
    EXPECT_TRUE(font.glyphs.empty());
}

}  // namespace
