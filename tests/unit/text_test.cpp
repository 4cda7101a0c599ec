// Number formats and glyph layout, without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "tests/support/test_screen.h"
#include "render/presentation.h"
#include "render/text.h"

namespace {

TEST(FormatThousands, GroupsDigitsAndKeepsTheSignClear)
{
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-123, "-123"},
        {-1000, "-1,000"},
        {-123456, "-123,456"},
        {-999999, "-999,999"},
        {INT32_MAX, "2,147,483,647"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatThousands(c.value), c.text) << c.value;
}

TEST(FormatTimeLeft, SecondsWithHundredthsRoundedDown)
{
    const struct {
        int32_t ms;
        const char* text;
    } cases[] = {
        {30000, "30.00"},
        {29983, "29.98"},
        {1005, "1.00"},
        {999, ".99"},
        {100, ".10"},
        // Below 100 ms the same style continues down to zero.
        {99, ".09"},
        {50, ".05"},
        {10, ".01"},
        {9, ".00"},
        {0, ".00"},
        {-1, ".00"},
        {-17, ".00"},
        {INT32_MIN, ".00"},
        {INT32_MAX, "2147483.64"},
    };
    for (const auto& c : cases) {
        TestScreen q;
        q.m.game.timeLeft = c.ms;
        EXPECT_EQ(formatTimeLeft(Scene{q.m, q.p}), c.text) << c.ms;
    }
}

// Three glyphs 'A'..'C' of widths 2, 4 and 6 texels in a 16 x 8 texture,
// heights 8, 4 and 2 texels.
Font smallTestFont()
{
    Font font;
    font.textureName = 7;
    font.textureWidth = 16;
    font.textureHeight = 8;
    font.firstChar = 'A';
    font.lastChar = 'C';
    font.glyphs = {
        {2.0f / 16, 1.0f, 0.0f, 1.0f, 0.125f, 0.0f},
        {4.0f / 16, 0.5f, 0.125f, 1.0f, 0.375f, 0.5f},
        {6.0f / 16, 0.25f, 0.375f, 1.0f, 0.75f, 0.75f},
    };
    return font;
}

class TextLayoutTest : public ::testing::Test {
protected:
    Font font = smallTestFont();
    TextLayout layout;
};

TEST_F(TextLayoutTest, QuadsFollowThePenWithTheirTextureCorners)
{
    layoutText(font, 1.0f, 10.0f, 20.0f, "AB", &layout);
    ASSERT_EQ(layout.vertexCount, 8);
    const float expected[16] = {
        10, 20, 10, 12, 12, 20, 12, 12,  // 'A': 2 wide, 8 high, hanging below y
        12, 20, 12, 16, 16, 20, 16, 16,  // 'B' starts where 'A' ended
    };
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(layout.vertices[i], expected[i]) << i;
    const float tex[8] = {0.125f, 1.0f, 0.125f, 0.5f, 0.375f, 1.0f, 0.375f, 0.5f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(layout.texCoords[8 + i], tex[i]) << i;
    EXPECT_FLOAT_EQ(layout.advance, 6.0f);
    EXPECT_FLOAT_EQ(layout.halfAdvance, 3.0f);
}

TEST_F(TextLayoutTest, CharactersOutsideTheFontAreSkippedWithoutMovingThePen)
{
    // Space, lower case, DEL and bytes from 0x80 up (negative codes) have no glyph.
    const char text[] = {'A', ' ', 'z', '\x7f', '\x80', '\xc3', '\xff', 'C', '\0'};
    layoutText(font, 1.0f, 0.0f, 0.0f, text, &layout);
    ASSERT_EQ(layout.vertexCount, 8);
    EXPECT_FLOAT_EQ(layout.vertices[8], 2.0f);  // 'C' follows 'A' directly
    EXPECT_FLOAT_EQ(layout.advance, 8.0f);
    EXPECT_FLOAT_EQ(layout.halfAdvance, 4.0f);
    EXPECT_FLOAT_EQ(textWidth(font, text), 8.0f);

    layoutText(font, 1.0f, 0.0f, 0.0f, "xyz ", &layout);
    EXPECT_EQ(layout.vertexCount, 0);
    EXPECT_FLOAT_EQ(layout.advance, 0.0f);
    layoutText(font, 1.0f, 0.0f, 0.0f, "", &layout);
    EXPECT_EQ(layout.vertexCount, 0);
}

TEST_F(TextLayoutTest, HalfScaleIsExactlyHalfAsWideAndTall)
{
    TextLayout half;
    layoutText(font, 1.0f, 0.0f, 0.0f, "CAB", &layout);
    layoutText(font, 0.5f, 0.0f, 0.0f, "CAB", &half);
    ASSERT_EQ(half.vertexCount, layout.vertexCount);
    for (int i = 0; i < layout.vertexCount * 2; ++i) EXPECT_EQ(half.vertices[i] * 2.0f, layout.vertices[i]) << i;
    EXPECT_EQ(half.advance * 2.0f, layout.advance);
}

TEST_F(TextLayoutTest, FontsWithoutGlyphsLayOutNothing)
{
    const Font never;  // not loaded: range 0..0, no glyph array
    layoutText(never, 1.0f, 0.0f, 0.0f, "SCORE 123", &layout);
    EXPECT_EQ(layout.vertexCount, 0);
    EXPECT_FLOAT_EQ(textWidth(never, "SCORE"), 0.0f);

    Font damaged = font;  // a range wider than its glyph array
    damaged.lastChar = 'Z';
    layoutText(damaged, 1.0f, 0.0f, 0.0f, "AZ", &layout);
    EXPECT_EQ(layout.vertexCount, 4);

    Font huge = font;  // a range whose width overflows 32 bits
    huge.firstChar = INT32_MIN;
    huge.lastChar = INT32_MAX;
    layoutText(huge, 1.0f, 0.0f, 0.0f, "A", &layout);
    EXPECT_EQ(layout.vertexCount, 0);
}

TEST_F(TextLayoutTest, LongTextsAreCutAtTheLayoutCapacity)
{
    const std::string text(1500, 'A');
    layoutText(font, 1.0f, 0.0f, 0.0f, text.c_str(), &layout);
    EXPECT_EQ(layout.vertexCount, kTextMaxVertices);
    EXPECT_FLOAT_EQ(layout.advance, 2000.0f);
    EXPECT_FLOAT_EQ(textWidth(font, text.c_str()), 2000.0f);
}

// 'W' is 3 units wide, every other printable character 1 unit.
Font cutFont()
{
    Font font;
    font.textureWidth = 10;
    font.textureHeight = 10;
    font.firstChar = 32;
    font.lastChar = 126;
    font.glyphs.assign(95, FontGlyph{0.1f, 1.0f, 0, 0, 1, 1});
    font.glyphs['W' - 32].width = 0.3f;
    return font;
}

TEST(FitText, CutsToTheRoomWithDotsAtTheCutEnd)
{
    const Font font = cutFont();
    const struct {
        std::string text;
        float scale, room;
        const char* start;  // fitTextStart
        const char* end;    // fitTextEnd
    } cases[] = {
        {"Ann", 1, 3, "Ann", "Ann"},  // exactly fits: whole
        {"Anna", 1, 3, "...", "..."},
        {"Annabel", 1, 6, "Ann...", "...bel"},
        {"Annabel", 2, 12, "Ann...", "...bel"},
        {"abcdWWxyz", 1, 9, "abcd...", "...Wxyz"},  // a wide letter is kept or left whole
        {"WWW", 1, 8, "W...", "...W"},
        {"", 1, 0, "", ""},
        {"abc", 1, -5, "", ""},  // not even the dots fit
        {"a\x80\x01" "bcdef", 1, 5, "a\x80\x01" "b...", "...ef"},  // bytes without a glyph cost nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fitTextStart(font, c.scale, c.text, c.room), c.start);
        EXPECT_EQ(fitTextEnd(font, c.scale, c.text, c.room), c.end);
    }
    // A name longer than any layout still gives a short text, quickly.
    const std::string huge(100000, 'x');
    EXPECT_EQ(fitTextStart(font, 1, huge, 10), "xxxxxxx...");
    EXPECT_EQ(fitTextEnd(font, 1, huge, 10), "...xxxxxxx");
}

}  // namespace
