// Where a picture shows: the parts must hold every pixel a linear filter
// can colour, and nothing twice.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "assets/coverage.h"

namespace {

// A 64 x 48 RGBA picture, transparent but for the given texels.
Texture picture(std::initializer_list<std::pair<int, int>> visible, uint8_t alpha = 200)
{
    // Every byte starts at zero, so each texel is transparent until its alpha byte is set. The
    // alpha byte is offset 3 of the texel's four bytes. For example, texel (20, 20) sets byte
    // (20*64 + 20)*4 + 3 = 5203.
    Texture t;
    t.width = 64;
    t.height = 48;
    t.components = 4;
    t.format = Rgba;
    t.pixels.assign(size_t(t.width) * t.height * 4, 0);
    for (const auto& v : visible) t.pixels[(size_t(v.second) * t.width + v.first) * 4 + 3] = alpha;
    return t;
}

// How many parts hold texel (x, y).
int partsHolding(const Texture& t, int x, int y)
{
    int n = 0;
    // Rectangles are half-open: x0 and y0 are inside, x1 and y1 are not. Each comparison adds 0 or
    // 1, so a texel on a shared edge is counted only by the rectangle it lies inside.
    for (const TexelRect& r : t.shownParts) n += x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
    return n;
}

TEST(CoverageTest, PartsHoldEveryVisibleTexelAndItsNeighboursOnce)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> visible;
    } cases[] = {
        {"one texel inside a tile", {{20, 20}}},
        {"a texel on a tile's right edge reaches the next tile", {{15, 5}}},
        {"a texel on a tile's top edge reaches the tile above", {{40, 31}}},
        {"in a corner of the picture", {{0, 0}}},
        {"scattered", {{3, 3}, {33, 17}, {63, 47}, {16, 32}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texture t = picture({});
        // Alpha 9 instead of picture's 200: a faint texel must be held just like a strong one.
        for (const auto& v : c.visible) t.pixels[(size_t(v.second) * t.width + v.first) * 4 + 3] = 9;
        findShownParts(t);
        EXPECT_TRUE(t.covered);
        EXPECT_FALSE(t.opaque);
        for (int y = 0; y < t.height; ++y) {
            // ASSERT stops this case at the first texel held twice, so one overlap is not reported
            // for every texel it spans.
            for (int x = 0; x < t.width; ++x) ASSERT_LE(partsHolding(t, x, y), 1) << x << "," << y;
        }
        for (const auto& v : c.visible) {
            // The 3 x 3 block around each visible texel holds the texels a linear filter can blend
            // it into.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = v.first + dx, y = v.second + dy;
                    // Neighbours off the picture are skipped, so the corner texel (0, 0) checks
                    // only 4 of its 9.
                    if (x < 0 || y < 0 || x >= t.width || y >= t.height) continue;
                    EXPECT_EQ(partsHolding(t, x, y), 1) << x << "," << y;
                }
            }
        }
        // Far from every visible texel nothing is drawn.
        int shown = 0;
        for (const TexelRect& r : t.shownParts) shown += (r.x1 - r.x0) * (r.y1 - r.y0);
        // Each visible texel may bring in at most four whole tiles. For the scattered case, four
        // texels allow at most 16 tiles of area.
        EXPECT_LE(shown, int(c.visible.size()) * 4 * kCoverageTile * kCoverageTile);
    }
}

TEST(CoverageTest, WholeOrNothing)
{
    Texture clear = picture({});
    findShownParts(clear);
    EXPECT_TRUE(clear.covered);
    EXPECT_TRUE(clear.shownParts.empty());

    Texture solid = picture({});
    // Starting at 3 and stepping by 4 touches only alpha bytes, all 64*48 = 3072 of them.
    for (size_t i = 3; i < solid.pixels.size(); i += 4) solid.pixels[i] = 255;
    findShownParts(solid);
    EXPECT_TRUE(solid.opaque);
    ASSERT_EQ(solid.shownParts.size(), 1u);
    EXPECT_EQ(solid.shownParts[0].x1, 64);
    EXPECT_EQ(solid.shownParts[0].y1, 48);

    Texture rgb;  // no alpha channel: covers its quad, drawn whole
    rgb.width = rgb.height = 4;
    rgb.components = 3;
    rgb.format = Rgb;
    // 48 bytes is exactly 4*4 texels of 3 bytes each, so the size matches and only the missing
    // alpha decides the result.
    rgb.pixels.assign(48, 7);
    findShownParts(rgb);
    EXPECT_TRUE(rgb.opaque);
    EXPECT_FALSE(rgb.covered);

    Texture cut = picture({});  // fewer pixels than its size says: drawn whole
    // 100 bytes, against the 64*48*4 = 12288 the size claims.
    cut.pixels.resize(100);
    findShownParts(cut);
    EXPECT_FALSE(cut.covered);
}

}  // namespace
