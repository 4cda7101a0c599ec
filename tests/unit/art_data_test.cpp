// The generated pictures and fonts: their file layout, and the properties
// the screens rely on (block colours, menu rows, clear corners, text fits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads a data file whole from QUARV_DATA_DIR. A file that does not open gives an empty vector,
// which the readers below report as missing or short.
std::vector<uint8_t> readFile(const std::string& name) {
    std::ifstream in(std::string(QUARV_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian reads: the bytes 0x40 0x00 give 64. le32 widens the top byte to uint32_t before
// shifting it by 24, so a byte of 0x80 or more does not reach the sign bit of an int.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
// Zero is not a power of two here, so a picture or font with a zero dimension fails the check.
bool isPow2(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// A picture as stored: rows top first, B, G, R, A per texel.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    // Rows are stored one after another, so texel (x, y) starts at byte (y * width + x) * 4. In a
    // 64-wide picture, (2, 1) starts at byte 264.
    const uint8_t* at(int x, int y) const { return &bgra[(size_t(y) * width + x) * 4]; }
    // Texel under a point of the logical 320 x 480 screen (full-screen pictures).
    const uint8_t* atLogical(double x, double y) const {
        // Logical coordinates are scaled to texels and truncated. In a 512 x 1024 picture, logical
        // (100, 240) lands on texel (160, 512).
        return at(int(x * width / 320.0), int(y * height / 480.0));
    }
};

// Reads a picture and checks the header the game's loader expects.
Picture readPicture(const std::string& name) {
    Picture p;
    const std::vector<uint8_t> b = readFile(name);
    // Fewer bytes than the 18-byte header count as one failure and give an empty picture, whose
    // zero width the callers' checks stop on.
    if (b.size() < 18) {
        ADD_FAILURE() << name << " is missing or short";
        return p;
    }
    EXPECT_EQ(b[0], 0) << name << ": no image ID";
    EXPECT_EQ(b[1], 0) << name << ": no colour map";
    EXPECT_EQ(b[2], 2) << name << ": uncompressed true-colour";
    EXPECT_EQ(b[16], 32) << name;
    EXPECT_EQ(b[17], 0x28) << name << ": 8 alpha bits, top row first";
    // Width and height sit at header bytes 12 and 14.
    p.width = int(le16(b, 12));
    p.height = int(le16(b, 14));
    EXPECT_TRUE(isPow2(p.width) && isPow2(p.height)) << name << " " << p.width << "x" << p.height;
    // The file must be exactly the header plus four bytes per texel. For 64 x 64 that is 18 +
    // 16384 = 16402 bytes.
    EXPECT_EQ(b.size(), 18 + size_t(p.width) * p.height * 4) << name;
    // Texels are kept only when the size matches. Otherwise both dimensions go to zero, so callers
    // that check the width stop before indexing.
    if (b.size() == 18 + size_t(p.width) * p.height * 4) p.bgra.assign(b.begin() + 18, b.end());
    else p.width = p.height = 0;
    return p;
}

class ArtData : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test in this fixture is skipped, not failed, when 1.tga reads empty, which is
        // taken to mean the data was not generated.
        if (readFile("1.tga").empty()) GTEST_SKIP() << "no generated data in " << QUARV_DATA_DIR;
    }
};

TEST_F(ArtData, EveryPictureHasTheLayoutAndSizeTheScreensUse) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"1.tga", 64, 64},          {"2.tga", 64, 64},          {"3.tga", 64, 64},
        {"4.tga", 64, 64},          {"5.tga", 64, 64},          {"6.tga", 64, 64},
        {"h1.tga", 512, 1024},      {"h2.tga", 512, 1024},      {"h3.tga", 512, 1024},
        {"h4.tga", 512, 1024},      {"h5.tga", 512, 1024},      {"h6.tga", 512, 1024},
        {"h7.tga", 512, 1024},      {"h8.tga", 512, 1024},      {"h9.tga", 512, 1024},
        {"buttons.tga", 512, 1024},
        {"buttontext.tga", 512, 1024}, {"menutext.tga", 512, 1024}, {"quarv.tga", 512, 256},
        {"background.tga", 512, 1024}, {"gradient.tga", 16, 128}, {"particle.tga", 32, 32},
    };
    for (const Case& c : cases) {
        Picture p = readPicture(c.name);
        EXPECT_EQ(p.width, c.width) << c.name;
        EXPECT_EQ(p.height, c.height) << c.name;
    }
}

TEST_F(ArtData, BlocksAreOpaqueNearTheirPaletteColourWithDistinctSymbols) {
    // Row 0 is not compared: block c is measured against palette[c] for c from 1 to 6.
    const int palette[7][3] = {{0, 0, 0},     {255, 117, 0}, {247, 192, 0}, {0, 203, 67},
                               {0, 126, 240}, {168, 0, 240}, {248, 0, 0}};
    std::vector<std::vector<bool>> symbols;
    for (int c = 1; c <= 6; ++c) {
        const std::string name = std::to_string(c) + ".tga";
        Picture p = readPicture(name);
        ASSERT_EQ(p.width, 64);
        double sum[3] = {0, 0, 0}, weight = 0;
        std::vector<bool> white(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t* t = p.at(x, y);
                // Only the four 6 x 6 corner squares are let off the opacity check; every other
                // texel must have alpha 255.
                const bool corner = (x < 6 || x > 57) && (y < 6 || y > 57);
                if (!corner) {
                    EXPECT_EQ(t[3], 255) << name << " at " << x << "," << y;
                }
                // Texels are B, G, R, A, so t[2 - k] takes R, G, B in the palette's order. Each
                // channel is weighted by its alpha, so clear corner texels add little to the mean.
                for (int k = 0; k < 3; ++k) sum[k] += t[2 - k] * (t[3] / 255.0);
                weight += t[3] / 255.0;
                // A texel with every channel above 235 counts as part of the block's symbol.
                white[y * 64 + x] = t[0] > 235 && t[1] > 235 && t[2] > 235;
            }
        // The mean lies near the block's own palette colour, and nearer to
        // it than to any other.
        auto distance = [&](int to) {
            double d = 0;
            // This is the Euclidean RGB distance from the alpha-weighted mean. A mean of (250,
            // 120, 0) lies sqrt(25 + 9) ≈ 5.8 from palette[1].
            for (int k = 0; k < 3; ++k) d += std::pow(sum[k] / weight - palette[to][k], 2);
            return std::sqrt(d);
        };
        // The mean must be under 55 from its own colour and strictly nearer to it than to any
        // other block colour. Row 0 is never a rival.
        EXPECT_LT(distance(c), 55) << name;
        for (int other = 1; other <= 6; ++other)
            if (other != c) {
                EXPECT_LT(distance(c), distance(other)) << name << " vs " << other;
            }
        symbols.push_back(white);
    }
    // Told apart without colour: every two symbols overlap only in part.
    for (size_t a = 0; a < symbols.size(); ++a)
        for (size_t b = a + 1; b < symbols.size(); ++b) {
            // both and either count the intersection and the union of two symbols' white masks.
            int both = 0, either = 0;
            for (size_t i = 0; i < symbols[a].size(); ++i) {
                both += symbols[a][i] && symbols[b][i];
                either += symbols[a][i] || symbols[b][i];
            }
            // A union over 200 texels rules out a pair of tiny or empty symbols. An overlap ratio
            // under 0.9 keeps any pair from being near-identical: 400 shared texels out of 500
            // gives 0.8, which passes.
            EXPECT_GT(either, 200) << "symbol of " << a + 1 << " or " << b + 1 << " is too small";
            EXPECT_LT(double(both) / either, 0.9) << "symbols of " << a + 1 << " and " << b + 1;
        }
}

TEST_F(ArtData, MenuRowsStandInTheirBandsOnTheLeftHalf) {
    Picture buttons = readPicture("buttons.tga");
    Picture labels = readPicture("buttontext.tga");
    Picture other = readPicture("menutext.tga");
    ASSERT_GT(buttons.width, 0);
    ASSERT_GT(labels.width, 0);
    ASSERT_GT(other.width, 0);
    // The bands the menu reacts to, as logical heights.
    const int bands[6][2] = {{161, 217}, {218, 265}, {266, 313}, {314, 365}, {366, 418}, {419, 470}};
    for (auto& band : bands) {
        // Each band is probed at its middle; for 161 to 217 that is y 189.
        const double mid = (band[0] + band[1]) / 2.0;
        // Alpha above 150 at x 100 and exactly 0 at x 250 puts each button on the left half only.
        EXPECT_GT(buttons.atLogical(100, mid)[3], 150) << "button at y " << mid;
        EXPECT_EQ(buttons.atLogical(250, mid)[3], 0) << "right half at y " << mid;
        int ink = 0;
        // More than 100 label texels with alpha over 200, sampled on a one-unit grid over x 40 to
        // 159 within the band, show that a label is drawn there.
        for (double y = band[0]; y <= band[1]; y += 1)
            for (double x = 40; x < 160; x += 1) ink += labels.atLogical(x, y)[3] > 200;
        EXPECT_GT(ink, 100) << "label in band " << band[0];
    }
    // The label of each row lies inside its own band: none in the gaps.
    for (double x = 0; x < 320; x += 1) {
        EXPECT_EQ(labels.atLogical(x, 366)[3], 0);
        EXPECT_EQ(labels.atLogical(x, 150)[3], 0);
    }
    // The game draws the left and right halves of the menu text apart (the
    // right one, the resume button, only with a game to resume): nothing
    // crosses the middle, and the button is on the right.
    for (double y = 0; y < 480; y += 0.5)
        for (double x = 158; x < 162; x += 0.5) ASSERT_EQ(other.atLogical(x, y)[3], 0) << x << "," << y;
    EXPECT_GT(other.atLogical(240 - 24, 250)[3], 150) << "the resume button's ring";
    // The game writes "TAP TO RESUME" at (210, 460) over the menu.
    for (double y = 456; y < 478; y += 1)
        for (double x = 205; x < 310; x += 1) {
            // All three menu pictures must be clear over this rectangle, so nothing of theirs
            // shows under that text.
            ASSERT_EQ(other.atLogical(x, y)[3], 0) << x << "," << y;
            ASSERT_EQ(buttons.atLogical(x, y)[3], 0) << x << "," << y;
            ASSERT_EQ(labels.atLogical(x, y)[3], 0) << x << "," << y;
        }
}

TEST_F(ArtData, HelpPagesLeaveTheCloseButtonAndTheBottomStripPlain) {
    for (int page = 1; page <= 8; ++page) {
        const std::string name = "h" + std::to_string(page) + ".tga";
        Picture p = readPicture(name);
        ASSERT_GT(p.width, 0);
        // Plain background changes only slowly from texel to texel.
        int worst = 0;
        // The checked area starts at logical y 440. Rows from 456 down span the whole width; rows
        // above them span only the first 40 logical units. For 512 x 1024 that gives y0 938,
        // yStrip 972 and 64 texels across.
        const int y0 = int(440.0 * p.height / 480);
        const int yStrip = int(456.0 * p.height / 480);
        for (int y = y0; y < p.height; ++y) {
            // In the strip the row stops one short of the width, because each texel is compared
            // with its right neighbour.
            const int xEnd = y >= yStrip ? p.width - 1 : int(40.0 * p.width / 320);
            for (int x = 0; x < xEnd; ++x) {
                const uint8_t* a = p.at(x, y);
                const uint8_t* b = p.at(x + 1, y);
                EXPECT_EQ(a[3], 255) << name << " is opaque";
                // worst is the largest change in any colour channel between horizontal neighbours.
                // A step above 8 means something is drawn there.
                for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
            }
        }
        EXPECT_LE(worst, 8) << name << " has something drawn in the corner or bottom strip";
    }
}

// A font as the game reads it.
struct GlfFont {
    // These are read from the header's 32-bit words at byte offsets 4, 8, 12 and 16.
    int32_t textureWidth = 0, textureHeight = 0, firstChar = 0, lastChar = 0;
    std::vector<float> glyphs;  // six floats per character
    std::vector<uint8_t> texels;

    // Characters are counted from firstChar, so with firstChar 32 the space's six floats start at
    // index 0.
    const float* glyph(int c) const { return &glyphs[size_t(c - firstChar) * 6]; }
    double width(const std::string& text) const {
        double w = 0;
        // Each character adds float 0 times the texture width. With width 256 and advance 0.05,
        // each adds 12.8.
        for (char ch : text) w += double(float(textureWidth) * glyph(ch)[0]);
        return w;
    }
    // The line box is float 1 times the texture height; the font test expects 30 or 20 for every
    // printable character.
    double height(int c) const { return double(float(textureHeight) * glyph(c)[1]); }
    // Texels are two bytes each: the second is alpha, and the first is the byte the font test
    // requires to be 255.
    uint8_t alpha(int x, int y) const { return texels[(size_t(y) * textureWidth + x) * 2 + 1]; }
};

GlfFont readFont(const std::string& name) {
    GlfFont f;
    const std::vector<uint8_t> b = readFile(name);
    // Fewer than 24 bytes, the header, means a missing or short file.
    if (b.size() < 24) {
        ADD_FAILURE() << name << " is missing or short";
        return f;
    }
    f.textureWidth = int32_t(le32(b, 4));
    f.textureHeight = int32_t(le32(b, 8));
    f.firstChar = int32_t(le32(b, 12));
    f.lastChar = int32_t(le32(b, 16));
    EXPECT_LE(f.firstChar, 32) << name;
    EXPECT_GE(f.lastChar, 126) << name;
    EXPECT_TRUE(isPow2(uint32_t(f.textureWidth)) && isPow2(uint32_t(f.textureHeight))) << name;
    // Each character takes six 4-byte floats and each texel 2 bytes. Characters 32 to 126 in a 256
    // x 256 texture need 24 + 95 * 24 + 131072 = 133376 bytes.
    const size_t count = size_t(f.lastChar - f.firstChar + 1);
    const size_t texelBytes = size_t(f.textureWidth) * f.textureHeight * 2;
    EXPECT_EQ(b.size(), 24 + count * 24 + texelBytes) << name;
    // A size mismatch returns an empty font, which the tests stop on through glyphs.empty().
    if (b.size() != 24 + count * 24 + texelBytes) return GlfFont{};
    f.glyphs.resize(count * 6);
    // The floats are copied as raw bytes, so they are read in this machine's float representation.
    std::memcpy(f.glyphs.data(), b.data() + 24, count * 24);
    f.texels.assign(b.begin() + 24 + count * 24, b.end());
    return f;
}

TEST_F(ArtData, FontsHaveEqualLineBoxesPaddedCellsAndWhiteTexels) {
    struct Case {
        const char* name;
        double lineUnits;
    };
    for (const Case& c : {Case{"font.glf", 30}, Case{"smallfont.glf", 20}}) {
        GlfFont f = readFont(c.name);
        ASSERT_FALSE(f.glyphs.empty());
        // Every texel's first byte must be 255, so only alpha shapes the glyphs.
        for (size_t i = 0; i < f.texels.size(); i += 2) ASSERT_EQ(f.texels[i], 255) << c.name;
        for (int ch = 32; ch <= 126; ++ch) {
            const float* g = f.glyph(ch);
            EXPECT_NEAR(f.height(ch), c.lineUnits, 0.01) << c.name << " '" << char(ch) << "'";
            EXPECT_GT(g[0], 0.f) << c.name << " '" << char(ch) << "' advances";
            // Floats 2 to 5 are the cell's texture rectangle as fractions: left below right and
            // top below bottom, all within 0 to 1.
            ASSERT_TRUE(g[2] >= 0 && g[2] < g[4] && g[4] <= 1) << c.name << " '" << char(ch) << "'";
            ASSERT_TRUE(g[3] >= 0 && g[3] < g[5] && g[5] <= 1) << c.name << " '" << char(ch) << "'";
            // The cell's texel rectangle, with one clear texel all round it.
            const int x0 = int(std::lround(g[2] * f.textureWidth));
            const int x1 = int(std::lround(g[4] * f.textureWidth));
            const int y0 = int(std::lround(g[3] * f.textureHeight));
            const int y1 = int(std::lround(g[5] * f.textureHeight));
            // The cell must sit at least one texel inside the texture, so the clear ring around it
            // can be read. A cell from 0.5 to 0.55 of 256 spans texels 128 to 140, with its ring
            // at 127 and 141.
            ASSERT_TRUE(x0 >= 1 && y0 >= 1 && x1 < f.textureWidth && y1 < f.textureHeight);
            int ink = 0;
            for (int y = y0 - 1; y <= y1; ++y)
                for (int x = x0 - 1; x <= x1; ++x) {
                    // The ring is columns x0 - 1 and x1 and rows y0 - 1 and y1. Inside it, texels
                    // with alpha over 128 count as ink.
                    const bool ring = x == x0 - 1 || x == x1 || y == y0 - 1 || y == y1;
                    if (ring) EXPECT_EQ(f.alpha(x, y), 0) << c.name << " '" << char(ch) << "'";
                    else ink += f.alpha(x, y) > 128;
                }
            // The space must be blank; every other printable character needs some ink.
            if (ch == ' ') EXPECT_EQ(ink, 0);
            else EXPECT_GT(ink, 0) << c.name << " '" << char(ch) << "' has ink";
        }
    }
}

TEST_F(ArtData, TextsFitWhereTheScreensDrawThem) {
    GlfFont font = readFont("font.glf");
    GlfFont small = readFont("smallfont.glf");
    ASSERT_FALSE(font.glyphs.empty());
    ASSERT_FALSE(small.glyphs.empty());
    // Bottom panel: the label ends before any score from -9,999,999 to
    // 9,999,999, right-aligned at 85, begins. Glyph widths add up, so the
    // widest digit in every place gives the widest score.
    auto widest = [](const GlfFont& f) {
        // Only a strictly wider digit replaces the best so far, so a tie keeps the earlier digit.
        char best = '0';
        for (char d = '0'; d <= '9'; ++d)
            if (f.width(std::string(1, d)) > f.width(std::string(1, best))) best = d;
        return best;
    };
    const std::string d(1, widest(font));
    // The widest score shape: a minus, seven digits and two commas.
    const std::string score = "-" + d + "," + d + d + d + "," + d + d + d;
    // The label starts at -120 and grows by 0.9 of its width; the score ends at 85. If SCORE
    // measures 100 and the score 150, the label ends at -30 while the score begins at -50, and the
    // check fails.
    EXPECT_LT(-120 + 0.9 * font.width("SCORE"), 85 - 0.9 * font.width(score));
    EXPECT_LT(-145 + 0.64 * font.width("HIGHSCORE"), 85 - 0.64 * font.width(score));
    // Time left is tried with the widest digit in five places, a point and two more.
    EXPECT_LT(-125 + 0.64 * font.width("TIME LEFT"), 85 - 0.64 * font.width(d + d + d + d + d + "." + d + d));
    // Score tables: the first name fits whole beside the widest score.
    const std::string s(1, widest(small));
    // Table rows use the small font at 0.95: the name starts at -80 and the score ends at 60.
    EXPECT_LT(-80 + 0.95 * small.width("Player"), 60 - 0.95 * small.width(s + "," + s + s + s + "," + s + s + s));
    EXPECT_LT(52 + 0.375 * small.width("FINAL SCORE:   -" + std::string(7, widest(small))), 160);
    // Name entry and help: the hint along the bottom stays on screen.
    EXPECT_LT(40 + 0.65 * small.width("TAP TO CONTINUE"), 160);
    EXPECT_LT(0.9 * font.width("COMPLETE!"), 160);
    EXPECT_LT(-80 + 2 * font.width("OVER"), 160);
    // Game-over panel, 200 wide.
    EXPECT_LT(0.59 * font.width("COMPLETE"), 100);
    EXPECT_LT(-65 + 1.75 * font.width("OVER"), 100);
    EXPECT_LT(-95 + 1.75 * font.width("GAME"), 100);
}

}  // namespace
