// The curved edge of the bottom panel.
#include <gtest/gtest.h>

#include <vector>

#include "render/gauge.h"
#include "render/presentation.h"

namespace {

// Builds the strip before each test; the accessors read vertex i from arrays holding two floats
// per vertex, x then y and s then t.
class GaugeTest : public ::testing::Test {
protected:
    void SetUp() override { buildGaugeStrip(p); }
    float x(int i) const { return p.gaugeVertices[2 * i]; }
    float y(int i) const { return p.gaugeVertices[2 * i + 1]; }
    float s(int i) const { return p.gaugeTexCoords[2 * i]; }
    float t(int i) const { return p.gaugeTexCoords[2 * i + 1]; }

    Presentation p;
};

// Nine slices of four vertices give 36; each slice is 3 units wide, so x runs from 65 to 65 + 9 ×
// 3 = 92, with vertex 0 on the base at 260 and vertex 1 on the top edge.
TEST_F(GaugeTest, NineSlicesFrom65To92)
{
    ASSERT_EQ(p.gaugeVertexCount, 36);
    EXPECT_EQ(x(0), 65.0f);
    EXPECT_EQ(y(0), 260.0f);
    EXPECT_EQ(x(1), 65.0f);
    EXPECT_EQ(y(1), 170.0f);
    EXPECT_EQ(x(35), 92.0f);
    EXPECT_NEAR(y(35), 145.20, 0.01);
}

TEST_F(GaugeTest, CurveFollowsItsSine)
{
    // Top-edge heights at slice starts: vertex 1 of slice k is at u = 65 + 3k.
    const struct { int slice; double top; } cases[] = {
        {2, 160.797}, {4, 152.887}, {6, 147.380}, {8, 145.049}};
    for (const auto& c : cases) EXPECT_NEAR(y(4 * c.slice + 1), c.top, 0.001) << c.slice;
}

// Slice k+1 starts at slice k's right x and top height, so the strip has no gaps, and every slice
// maps the whole picture from (0,0) to (1,1).
TEST_F(GaugeTest, SlicesShareEdgesAndMapTheWholePicture)
{
    for (int slice = 0; slice < 9; ++slice) {
        const int v = 4 * slice;
        EXPECT_EQ(y(v), 260.0f);
        EXPECT_EQ(y(v + 2), 260.0f);
        EXPECT_EQ(x(v + 2), x(v) + 3.0f);
        EXPECT_EQ(x(v + 3), x(v + 2));
        const float texCoords[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(s(v + k), texCoords[k][0]) << v + k;
            EXPECT_EQ(t(v + k), texCoords[k][1]) << v + k;
        }
        if (slice < 8) {
            EXPECT_EQ(x(v + 4), x(v + 2)) << slice;
            EXPECT_EQ(y(v + 5), y(v + 3)) << slice;
        }
    }
}

// A second build rewrites the same 36 vertices (72 floats) and keeps the count, rather than adding
// to them.
TEST_F(GaugeTest, BuildingAgainStaysWithinTheArrays)
{
    std::vector<float> first(p.gaugeVertices, p.gaugeVertices + 72);
    buildGaugeStrip(p);
    EXPECT_EQ(p.gaugeVertexCount, 36);
    EXPECT_EQ(std::vector<float>(p.gaugeVertices, p.gaugeVertices + 72), first);
}

}  // namespace
