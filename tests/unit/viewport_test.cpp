// The letterbox of the 2:3 picture and the pointer mapping through it.
#include <gtest/gtest.h>

#include "render/viewport.h"

namespace {

TEST(Viewport, DesignSizeMapsEveryPixelWithTheFixedFactor)
{
    // At the design size of 480 x 720 the picture fills the window and no bar is added.
    const Viewport v = letterbox(480, 720);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.width, 480);
    EXPECT_EQ(v.height, 720);
    for (int p = 0; p < 720; ++p) {
        LogicalPoint l;
        ASSERT_TRUE(pixelToLogical(v, p % 480, p, &l));
        // The expected value is computed with the same float factor and truncation, so it must
        // match bit for bit.
        EXPECT_EQ(l.x, static_cast<int>(static_cast<float>(p % 480) * 0.6666667f)) << p;
        EXPECT_EQ(l.y, static_cast<int>(static_cast<float>(p) * 0.6666667f)) << p;
    }
    LogicalPoint l;
    ASSERT_TRUE(pixelToLogical(v, 48, 94, &l));  // 32.0000016 and 62.666...
    EXPECT_EQ(l.x, 32);
    EXPECT_EQ(l.y, 62);
}

TEST(Viewport, DragsBeyondTheWindowMapThroughTheSameTransform)
{
    const Viewport v = letterbox(480, 720);
    LogicalPoint l;
    // Points off the window are not clipped: y 800 maps to 533.33, truncated to 533.
    ASSERT_TRUE(pixelToLogical(v, -10, 800, &l));
    EXPECT_EQ(l.x, -6);  // truncated toward zero
    EXPECT_EQ(l.y, 533);
    ASSERT_TRUE(pixelToLogical(v, 500, -2, &l));
    EXPECT_EQ(l.x, 333);
    EXPECT_EQ(l.y, -1);
}

TEST(Viewport, OtherShapesGetCentredBars)
{
    // The picture keeps 2:3 and is centred. At 800 x 600 the height limits it to 400 wide, leaving
    // 200 on each side; at 480 x 1000 the width limits it to 720 tall, leaving 140 above. At 241 x
    // 360 the odd column becomes one bar on the right, so x stays 0.
    const struct {
        int w, h;
        int x, y, width, height;
    } cases[] = {
        {800, 600, 200, 0, 400, 600},   // wide: bars left and right
        {480, 1000, 0, 140, 480, 720},  // tall: bars above and below
        {960, 1440, 0, 0, 960, 1440},   // 2:3, just larger
        {241, 360, 0, 0, 240, 360},     // one column too wide: a 1-pixel bar
        {0, 720, 0, 0, 0, 0},           // minimised
    };
    for (const auto& c : cases) {
        const Viewport v = letterbox(c.w, c.h);
        EXPECT_EQ(v.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.height) << c.w << "x" << c.h;
    }
}

TEST(Viewport, BarsTakeNoInputAndThePictureScales)
{
    const Viewport wide = letterbox(800, 600);
    LogicalPoint l;
    // At 800 x 600 the picture spans x 200..599; columns outside it belong to the bars and report
    // false.
    EXPECT_FALSE(pixelToLogical(wide, 0, 300, &l));
    EXPECT_FALSE(pixelToLogical(wide, 199, 300, &l));
    EXPECT_FALSE(pixelToLogical(wide, 600, 300, &l));
    EXPECT_FALSE(pixelToLogical(wide, 799, 0, &l));
    ASSERT_TRUE(pixelToLogical(wide, 200, 0, &l));
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(l.y, 0);
    ASSERT_TRUE(pixelToLogical(wide, 599, 599, &l));
    // The picture is 400 pixels wide for 320 logical units, a factor of 0.8: 399 x 0.8 = 319.2 and
    // 599 x 0.8 = 479.2.
    EXPECT_EQ(l.x, 319);
    EXPECT_EQ(l.y, 479);
    // 200 x 0.8 = 160 and 300 x 0.8 = 240, the middle of the 320 x 480 logical picture.
    ASSERT_TRUE(pixelToLogical(wide, 400, 300, &l));  // the centre
    EXPECT_EQ(l.x, 160);
    EXPECT_EQ(l.y, 240);

    const Viewport tall = letterbox(480, 1000);
    // At 480 x 1000 the picture spans y 140..859; rows 139 and 860 fall in the bars.
    EXPECT_FALSE(pixelToLogical(tall, 240, 139, &l));
    EXPECT_FALSE(pixelToLogical(tall, 240, 860, &l));
    ASSERT_TRUE(pixelToLogical(tall, 240, 140, &l));
    EXPECT_EQ(l.x, 160);
    EXPECT_EQ(l.y, 0);

    // A window of zero size gives an empty viewport that maps no pixel.
    EXPECT_FALSE(pixelToLogical(letterbox(0, 0), 0, 0, &l));
}

}  // namespace
