// Drawing checks: a real window and GL context, one frame drawn with the
// game's own frame function, pixels read back from the frame.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/frame.h"
#include "app/input.h"
#include "midend/interface.h"
#include "game/palette.h"
#include "game/state.h"
#include "render/presentation.h"
#include "render/scene.h"
#include "render/text.h"
#include "render/viewport.h"
#include "render/replay.h"
#include "tests/support/test_screen.h"
#include "window_size.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Texture colours of the six block pictures in these tests.
const Rgb kBlockRgb[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
// The clear colour 0.05 as a byte.
constexpr double kClear = 0.05 * 255;

class DrawingTest : public ::testing::Test {
protected:
    static SDL_Window* window;
    static SDL_GLContext context;
    static GLuint blockNames[6];
    static GLuint whiteName;

    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("Quarv drawing test", 0, 0, 480, 720,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();

        setFrameGlState();

        for (int k = 0; k < 6; ++k) blockNames[k] = solidTexture(kBlockRgb[k]);
        whiteName = solidTexture({255, 255, 255});
    }

    static void TearDownTestSuite()
    {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    static GLuint solidTexture(Rgb c)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const uint8_t texels[16] = {
            uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255,
            uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255,
        };
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        return name;
    }

    static std::unique_ptr<Texture> picture(GLuint name)
    {
        auto t = std::make_unique<Texture>();
        t->textureName = name;
        t->width = t->height = 2;
        return t;
    }

    void SetUp() override
    {
        for (int k = 0; k < 6; ++k) p.colorTextures[k] = picture(blockNames[k]);
        m.game.screen = Playing;
        m.game.mode = Normal;
        m.game.nextColor = 1;
        m.game.afterNextColor = 2;
        m.game.shotColor = 3;
    }

    void put(int column, int row, BlockColor color)
    {
        m.game.board[column][row] = Cell{color, 32 * column - 160, 32 * row - 160};
    }

    static Rgb pixel(int px, int py)
    {
        int height = 0;
        SDL_GL_GetDrawableSize(window, nullptr, &height);
        uint8_t rgba[4] = {};
        glReadPixels(px, height - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // The pixel under a logical point of the 480 x 720 window.
    static Rgb at(double lx, double ly) { return pixel(int(lx * 1.5), int(ly * 1.5)); }

    // Middle of cell (column, row) in logical coordinates.
    static Rgb cellPixel(int column, int row) { return at(32 * column + 16, 32 * row + 46); }

    void tickAndDraw() { ::tickAndDraw(m, p, q.now); }

    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
};

SDL_Window* DrawingTest::window = nullptr;
SDL_GLContext DrawingTest::context = nullptr;
GLuint DrawingTest::blockNames[6] = {};
GLuint DrawingTest::whiteName = 0;

void expectNear(Rgb got, double r, double g, double b, double tolerance = 2.5)
{
    EXPECT_NEAR(got.r, r, tolerance);
    EXPECT_NEAR(got.g, g, tolerance);
    EXPECT_NEAR(got.b, b, tolerance);
}

void expectRgb(Rgb got, Rgb want, double scale = 1.0) { expectNear(got, want.r * scale, want.g * scale, want.b * scale); }

TEST_F(DrawingTest, BlocksSitWhereTheirCellsSayInTheirPictures)
{
    put(1, 1, 1);
    put(8, 8, 6);
    put(3, 2, 2);
    put(4, 5, 3);
    m.game.board[4][5].x += 10;  // a block on its way, drawn where it is
    p.colorTextures[1].reset();  // colour 2 has no picture
    tickAndDraw();

    expectRgb(cellPixel(1, 1), kBlockRgb[0]);
    expectRgb(cellPixel(8, 8), kBlockRgb[5]);
    expectNear(cellPixel(3, 2), kClear, kClear, kClear);  // absent picture: nothing drawn
    expectNear(cellPixel(2, 1), kClear, kClear, kClear);  // empty cell
    expectRgb(at(32 * 4 + 40, 32 * 5 + 46), kBlockRgb[2]);
    expectNear(at(32 * 4 + 5, 32 * 5 + 46), kClear, kClear, kClear);
}

TEST_F(DrawingTest, AimedLaneKeepsItsBrightnessOnceTheHoldPassesSixFrames)
{
    for (int column = 1; column <= 8; ++column) put(column, 3, 1);
    put(4, 6, 1);
    const struct {
        int holdBefore, busy, hoverRow, hoverCol;
        bool dimmed;
    } cases[] = {
        {6, 0, -1, 4, true},    // the frame counts the 7th held frame
        {5, 0, -1, 4, false},
        {6, 1, -1, 4, false},   // never during a shot
        {6, 0, 10, -1, true},   // a row past the board names no line: all dim
        {6, 0, 3, -1, true},
    };
    for (const auto& c : cases) {
        m.ui.holdFrames = c.holdBefore;
        m.game.busy = c.busy;
        m.ui.hoverRow = c.hoverRow;
        m.ui.hoverCol = c.hoverCol;
        tickAndDraw();
        SCOPED_TRACE(std::to_string(c.holdBefore) + " busy " + std::to_string(c.busy));
        const double off = c.dimmed ? 0.5 : 1.0;
        const bool columnAimed = c.hoverCol == 4;
        const bool rowAimed = c.hoverRow == 3;
        expectRgb(cellPixel(4, 3), kBlockRgb[0], columnAimed || rowAimed || !c.dimmed ? 1.0 : off);
        expectRgb(cellPixel(2, 3), kBlockRgb[0], rowAimed || !c.dimmed ? 1.0 : off);
        expectRgb(cellPixel(4, 6), kBlockRgb[0], columnAimed || !c.dimmed ? 1.0 : off);
    }
}

TEST_F(DrawingTest, LaneMarkersShowOnlyOnPlayAndGameOver)
{
    p.particleTexture = picture(whiteName);
    // Left of row 1, right of row 4, top of column 8, bottom of column 1.
    const double spots[4][2] = {{16, 78}, {303, 174}, {272, 46}, {48, 333}};
    for (ScreenState screen : {Playing, GameOver}) {
        m.game.screen = screen;
        tickAndDraw();
        for (const auto& s : spots) expectNear(at(s[0], s[1]), 0, 0, 255);
    }
    m.game.screen = Help;
    tickAndDraw();
    for (const auto& s : spots) EXPECT_LT(at(s[0], s[1]).b, 10);

    m.game.screen = Playing;
    p.particleTexture.reset();
    tickAndDraw();
    for (const auto& s : spots) expectNear(at(s[0], s[1]), kClear, kClear, kClear);
}

TEST_F(DrawingTest, BlocksKeepTheirColoursAfterTheBlueLaneMarkers)
{
    // The markers are drawn in blue just before the particles and blocks;
    // with or without particles the blocks must come out in their own colour.
    p.particleTexture = picture(whiteName);
    put(1, 1, 1);
    for (int32_t particles : {0, 1}) {
        m.game.particleCount = particles;
        m.game.particlePositions[0] = 150.0f;  // far from the block
        m.game.particlePositions[1] = 150.0f;
        tickAndDraw();
        SCOPED_TRACE(particles);
        expectRgb(cellPixel(1, 1), kBlockRgb[0]);
    }
}

TEST_F(DrawingTest, PanelFadesFromTheFiredColourToTheNextOverFortyFrames)
{
    p.gradientTexture = picture(whiteName);
    m.game.nextColor = 1;
    m.game.shotColor = 4;
    const PaletteColor next = paletteColor(1);
    const PaletteColor shot = paletteColor(4);
    for (int busy : {0, 1, 20, 40, 90}) {
        m.game.busy = busy;
        m.game.screen = Playing;
        tickAndDraw();
        const double s = busy == 0 ? 0.0 : 1.0 - std::min(busy, 40) / 40.0;
        auto mix = [&](float a, float b) { return 0.5 * 255 * (s * a + (1 - s) * b) + 0.5 * kClear; };
        SCOPED_TRACE(busy);
        expectNear(at(20, 420), mix(shot.red, next.red), mix(shot.green, next.green), mix(shot.blue, next.blue));
        expectNear(at(316, 372), mix(shot.red, next.red), mix(shot.green, next.green), mix(shot.blue, next.blue));
    }
    expectNear(at(20, 385), kClear, kClear, kClear);  // above the panel's low part
}

TEST_F(DrawingTest, PreviewsShowTheQueueAndGrowTheNewNextBlock)
{
    m.game.nextColor = 1;
    m.game.afterNextColor = 2;
    m.game.shotColor = 3;
    m.game.busy = 0;
    tickAndDraw();
    expectRgb(at(286, 404), kBlockRgb[0]);  // next slot
    expectRgb(at(286, 452), kBlockRgb[1]);  // after-next slot

    m.game.busy = 1;  // the fired block stays shown; the next one starts small
    tickAndDraw();
    expectRgb(at(266, 385), kBlockRgb[2]);
    expectRgb(at(285, 450), kBlockRgb[0]);

    m.game.busy = 40;
    tickAndDraw();
    expectRgb(at(266, 385), kBlockRgb[0]);
    expectRgb(at(286, 404), kBlockRgb[0]);
}

TEST_F(DrawingTest, MenuDarkensThePlayScreenUnderAFadingBackground)
{
    put(1, 1, 1);
    m.game.screen = Menu;
    m.game.nextColor = 1;
    m.game.afterNextColor = 4;
    tickAndDraw();
    expectRgb(cellPixel(1, 1), kBlockRgb[0], 0.2);
    expectNear(cellPixel(5, 5), 0.2 * kClear, 0.2 * kClear, 0.2 * kClear);
    EXPECT_EQ(p.tintTo, 1);
    EXPECT_EQ(p.tintFrom, 4);
    EXPECT_FLOAT_EQ(p.tintMix, 0.012f);

    // The background picture shows the fade's colour at alpha 0.65.
    p.backgroundTexture = picture(whiteName);
    p.tintTo = -1;
    tickAndDraw();
    const PaletteColor from = paletteColor(4);
    expectNear(cellPixel(1, 1), 0.65 * 255 * from.red + 0.35 * 51, 0.65 * 255 * from.green,
               0.65 * 255 * from.blue);

    // A finished fade starts the next one from where it ended, to a new colour.
    p.tintMix = 0.995f;
    tickAndDraw();
    EXPECT_EQ(p.tintFrom, 1);
    EXPECT_FLOAT_EQ(p.tintMix, 0.0f);
    EXPECT_NE(p.tintTo, 1);
    EXPECT_GE(p.tintTo, 1);
    EXPECT_LE(p.tintTo, 6);

    // Play restarts the fade.
    m.game.screen = Playing;
    tickAndDraw();
    EXPECT_EQ(p.tintTo, -1);
}

TEST_F(DrawingTest, UntexturedPanelsAndTheMenuButton)
{
    tickAndDraw();
    // The pause sign: white at 0.8 over the clear colour.
    expectNear(at(9, 463), 0.8 * 255 + 0.2 * kClear, 0.8 * 255 + 0.2 * kClear, 0.8 * 255 + 0.2 * kClear);
    expectNear(at(13, 463), kClear, kClear, kClear);

    m.game.screen = GameOver;
    m.game.blocksOnBoard = 5;
    tickAndDraw();
    expectNear(at(70, 100), 0.3 * kClear, 0.3 * kClear, 0.3 * kClear, 1.5);  // panel reaches up to y 90
    m.game.blocksOnBoard = 0;
    tickAndDraw();
    expectNear(at(70, 100), kClear, kClear, kClear, 1.5);  // the short panel starts at y 145
    expectNear(at(70, 150), 0.3 * kClear, 0.3 * kClear, 0.3 * kClear, 1.5);
}

// Digits and ',' in a white font, each glyph 4 texels wide.
Font digitFont(GLuint name)
{
    Font font;
    font.textureName = name;
    font.textureWidth = 16;
    font.textureHeight = 8;
    font.firstChar = ',';
    font.lastChar = '9';
    for (int c = font.firstChar; c <= font.lastChar; ++c) font.glyphs.push_back({0.25f, 1.0f, 0, 1, 1, 0});
    return font;
}

TEST_F(DrawingTest, ScoreEndsAtTheSameSpotWhateverItsLength)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const std::vector<uint8_t> texels(16 * 8 * 2, 255);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, 16, 8, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 texels.data());
    p.font = digitFont(name);

    for (int32_t score : {7, 1234567}) {
        m.game.score = score;
        tickAndDraw();
        SCOPED_TRACE(score);
        // The number ends at logical x 245; its line spans y 430..437.
        expectNear(at(244, 433), 255, 255, 255);
        expectNear(at(246.5, 433), kClear, kClear, kClear);
    }
    // "1,234,567": 9 glyphs of 3.6 units from x 213.
    expectNear(at(214, 433), 255, 255, 255);
    expectNear(at(212, 433), kClear, kClear, kClear);
    glDeleteTextures(1, &name);
}

TEST_F(DrawingTest, AlignedTextLeavesTheMatrixAsItFoundIt)
{
    p.smallFont = digitFont(whiteName);
    glLoadIdentity();
    glTranslatef(3.0f, 4.0f, 0.0f);
    float before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    const Scene s{m, p};
    recordTextCentred(p.smallFont, 1.0f, 0.0f, "123", 0.0f);
    recordTextCentred(p.smallFont, 1.0f, 0.0f, "", 0.0f);
    recordTextRight(s, 1.0f, 60.0f, "1,000", 0.0f);
    recordTextRight(s, 1.0f, 60.0f, "ABC", 0.0f);
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
}

TEST_F(DrawingTest, AnyWindowShapeKeepsThePictureWholeBetweenBlackBars)
{
    put(1, 1, 1);
    ASSERT_TRUE(resizeWindowAndWait(m, window, 800, 600));
    tickAndDraw();

    // A 400 x 600 picture at x 200.
    expectNear(pixel(100, 300), 0, 0, 0, 0.5);
    expectNear(pixel(199, 10), 0, 0, 0, 0.5);
    expectNear(pixel(600, 590), 0, 0, 0, 0.5);
    expectNear(pixel(205, 300), kClear, kClear, kClear);
    expectNear(pixel(595, 300), kClear, kClear, kClear);
    expectRgb(pixel(200 + 60, 97), kBlockRgb[0]);  // cell (1, 1): logical (48, 78)

    // The pointer maps through the same box.
    const Viewport& v = windowViewport();
    EXPECT_EQ(v.x, 200);
    EXPECT_EQ(v.width, 400);
    LogicalPoint p;
    ASSERT_TRUE(pixelToLogical(v, 260, 97, &p));
    EXPECT_EQ(p.x, 48);
    EXPECT_EQ(p.y, 77);
    EXPECT_FALSE(pixelToLogical(v, 100, 300, &p));

    ASSERT_TRUE(resizeWindowAndWait(m, window, 480, 720));
    tickAndDraw();
    EXPECT_EQ(windowViewport().width, 480);
    expectRgb(cellPixel(1, 1), kBlockRgb[0]);
    // Back to 2 : 3, the whole window is cleared again, bars included.
    expectNear(pixel(10, 10), kClear, kClear, kClear);
    expectNear(pixel(470, 710), kClear, kClear, kClear);
}

}  // namespace
