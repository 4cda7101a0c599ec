// Which frames are drawn, from the lists the real drawing steps record: a
// change of anything drawn draws the next frame, a still screen is not
// drawn again, and the overlays' play screen is told apart from what lies
// over it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "app/tick.h"
#include "game/board.h"
#include "game/clock.h"
#include "game/frame.h"
#include "midend/interface.h"
#include "game/particles.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/gauge.h"
#include "render/presentation.h"
#include "render/screens.h"
#include "rules_fixture.h"
#include "tests/support/test_quarv.h"

using namespace rules_test;

namespace {

// Both the name and the upload count are set to `name`, so every picture in a test is distinct,
// and bumping `upload` alone counts as a new upload under the old name.
std::unique_ptr<Texture> picture(uint32_t name)
{
    auto t = std::make_unique<Texture>();
    t->textureName = name;
    t->upload = name;
    t->width = t->height = 64;
    return t;
}

// Every glyph 4 units wide: numbers' widths move them.
Font evenFont(uint32_t name)
{
    // One identical glyph entry for each character from 32 through 126, 95 in all, so a text's
    // width depends only on how many characters it has.
    Font font;
    font.textureName = name;
    font.upload = name;
    font.textureWidth = 16;
    font.textureHeight = 8;
    font.firstChar = 32;
    font.lastChar = 126;
    font.glyphs.assign(font.lastChar - font.firstChar + 1, FontGlyph{0.25f, 1.0f, 0, 0, 1, 1});
    return font;
}

// Fixture shared by the tables below; each case calls startOver itself, so no state carries from
// one case to the next.
class DisplayListTest : public ::testing::Test {
protected:
    void SetUp() override { startOver(); }

    // A fresh game on the play screen over a board that cannot match, with
    // pictures and fonts under names of their own; its first frame is owed.
    void startOver()
    {
        // Replacing the TestQuarv destroys the previous midend, so the raw pointers m, gs and ui
        // must be taken again straight after, before anything uses them.
        quarv = std::make_unique<TestQuarv>();
        m = &quarv->m;
        gs = &m->game;
        ui = &m->ui;
        // The presentation is reset too, then given pictures under the numbers 10 and up, 20 to
        // 26, 30 and up, and 40 and 41, which keeps every texture's name apart from the others.
        p = Presentation();
        for (int k = 0; k < kBlockColors; ++k) p.colorTextures[k] = picture(10 + k);
        p.particleTexture = picture(20);
        p.gradientTexture = picture(21);
        p.backgroundTexture = picture(22);
        p.logoTexture = picture(23);
        p.buttonsTexture = picture(24);
        p.buttonTextTexture = picture(25);
        p.menuTextTexture = picture(26);
        for (int k = 0; k < kHelpPages; ++k) p.helpTextures[k] = picture(30 + k);
        p.font = evenFont(40);
        p.smallFont = evenFont(41);
        buildGaugeStrip(p);
        now = Now{1000, 0};
        gs->lastTick = now.ticks;
        fillPattern(*gs);
        recount(*gs);
        startPlaying(*gs, Normal);
        requestRedraw();
    }

    // Runs one frame; true when it would be drawn.
    bool frame()
    {
        bool drawn = false;
        // Runs the tick with the recording drawing steps and the default viewport; `drawn` reports
        // whether this frame would reach the screen.
        runTickRecorded(*m, p, now, recordingSteps, Viewport{}, &drawn);
        // The clock moves 17 ticks after every frame, so four frames move it 68 ticks; frames that
        // animate therefore see time pass.
        now.ticks += 17;
        return drawn;
    }

    // Pointers, as each case of a table starts over on a midend of its own.
    std::unique_ptr<TestQuarv> quarv;
    // Pointers into `quarv`; they are only valid until the next startOver.
    Midend* m = nullptr;
    GameState* gs = nullptr;
    InterfaceState* ui = nullptr;
    Presentation p;  // its pictures are this test's own, made again with each midend
    Now now;
};

TEST_F(DisplayListTest, AStillPlayScreenIsDrawnOnceThenLeftAlone)
{
    // The first frame is drawn because startOver requested a redraw; the five after it have
    // nothing new, and one more request draws exactly one frame.
    EXPECT_TRUE(frame());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame()) << i;
    requestRedraw();  // exposed, resized
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
}

TEST_F(DisplayListTest, AChangeOfAnythingDrawnDrawsTheNextFrame)
{
    // `before` sets up the still screen ahead of the settling frames, and `change` is applied only
    // once that screen is known to be still.
    struct Case {
        const char* what;
        std::function<void()> before;  // the still screen (may be empty)
        std::function<void()> change;
        bool drawn;
    };
    // The aim cases show the six-frame rule: holdFrames going from 0 to 6 draws, while going from
    // 30 to 60 does not. In the TIMED cases, timeLeft 1230 and 1239 give the same picture, but 0
    // and 1230 do not.
    const Case cases[] = {
        {"score", {}, [&] { gs->score += 1; }, true},
        {"best score shown", {}, [&] { gs->bestScore[Normal - 1] += 10; }, true},
        {"best score of another type", {}, [&] { gs->bestScore[Hard - 1] += 10; }, false},
        {"game type with another best score", [&] { gs->bestScore[Hard - 1] = 50; }, [&] { gs->mode = Hard; }, true},
        {"game type with the same best score", {}, [&] { gs->mode = Hard; }, false},
        {"next colour", {}, [&] { gs->nextColor = 5; }, true},
        {"colour after next", {}, [&] { gs->afterNextColor = 6; }, true},
        {"fired colour, no shot", {}, [&] { gs->shotColor = 4; }, false},
        {"block colour", {}, [&] { gs->board[3][4].color = 6; }, true},
        {"block x", {}, [&] { gs->board[3][4].x += 1; }, true},
        {"block y", {}, [&] { gs->board[3][4].y -= 1; }, true},
        {"empty cell's position", {}, [&] { gs->board[0][0].x += 5; }, false},
        {"block removed", {}, [&] { gs->board[8][8].color = 0; }, true},
        {"a picture uploaded again under its old name", {}, [&] { p.colorTextures[1]->upload += 100; }, true},
        {"screen", {}, [&] { gs->screen = GameOver; }, true},
        {"aim held past six frames", [&] { ui->hoverCol = 3; ui->holdFrames = 30; }, [&] { ui->hoverCol = 4; }, true},
        {"aim released", [&] { ui->hoverCol = 3; ui->holdFrames = 30; },
         [&] { ui->hoverCol = -1; ui->holdFrames = 0; }, true},
        {"aim held longer", [&] { ui->hoverRow = 2; ui->holdFrames = 30; }, [&] { ui->holdFrames = 60; }, false},
        {"new aim, not yet held", {}, [&] { ui->hoverRow = 2; ui->holdFrames = 0; }, false},
        {"hold reaching the seventh frame", [&] { ui->hoverRow = 2; ui->holdFrames = 0; },
         [&] { ui->holdFrames = 6; }, true},
        {"table hidden under play", {}, [&] { gs->highScores[0][0].score = 77; }, false},
        {"backdrop fade, not shown on play", {}, [&] { p.tintMix = 0.5f; }, false},
        {"clock text on a TIMED game over", [&] { gs->mode = Timed; gs->screen = GameOver; gs->timeLeft = 0; },
         [&] { gs->timeLeft = 1230; }, true},
        {"clock within the same hundredth", [&] { gs->mode = Timed; gs->screen = GameOver; gs->timeLeft = 1230; },
         [&] { gs->timeLeft = 1239; }, false},
        {"game over becomes complete", [&] { gs->screen = GameOver; gs->blocksOnBoard = 3; },
         [&] { gs->blocksOnBoard = 0; }, true},
        {"aim marker shown", {}, [&] { ui->aimMarkerShown = 1; }, true},
        {"aim marker moved", [&] { ui->aimMarkerShown = 1; }, [&] { ui->aimLane = 4; }, true},
        {"aim marker round a corner", [&] { ui->aimMarkerShown = 1; }, [&] { ui->aimSide = Left; }, true},
        {"hidden marker moved", {}, [&] { ui->aimLane = 4; }, false},
        {"sound notice shown", {}, [&] { p.soundNoticeFrames = 60; p.soundNoticeOn = false; }, true},
        {"sound notice says the other", [&] { p.soundNoticeFrames = 60; p.soundNoticeOn = false; },
         [&] { p.soundNoticeOn = true; }, true},
        {"sound notice counting down", [&] { p.soundNoticeFrames = 60; }, [&] { p.soundNoticeFrames = 30; },
         false},
        {"sound notice gone", [&] { p.soundNoticeFrames = 60; }, [&] { p.soundNoticeFrames = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOver();
        if (c.before) c.before();
        // The first frame draws the owed start and the second takes up whatever `before` changed.
        // Only then must a frame be still, so the final frame answers for the change alone.
        frame();
        frame();
        ASSERT_FALSE(frame()) << "the screen before the change is not still";
        c.change();
        EXPECT_EQ(frame(), c.drawn);
    }
}

TEST_F(DisplayListTest, FramesThatMoveThemselvesAreDrawnEveryTime)
{
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    // Each of these keeps changing the picture without further input; the shot case also sets
    // busy, as a live shot would.
    const Case cases[] = {
        {"a shot in flight", [&] { gs->shotActive = 1; gs->shotSide = Left; gs->shotLane = 4; gs->busy = 1; }},
        {"particles", [&] { spawnBurst(*gs, gs->random, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f); }},
        {"the TIMED clock", [&] { gs->mode = Timed; gs->timeLeft = 30000; }},
        {"the menu's fading backdrop", [&] { gs->screen = Menu; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOver();
        frame();
        c.start();
        // Four frames in a row must each be drawn, not just the first after the start.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(frame()) << i;
    }
}

TEST_F(DisplayListTest, TheOverlaysPlayScreenIsWhatLiesUnderTheirBackdrop)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool samePlayScreen;
    };
    const Case cases[] = {
        {"the backdrop's fade alone", [] {}, true},
        {"another overlay", [&] { gs->screen = Scores; }, true},
        {"a name typed", [&] { std::strcpy(gs->nameBuffer, "Ann"); gs->screen = NameEntry; }, true},
        {"a block under the menu", [&] { gs->board[2][2].color = 0; }, false},
        {"the score under the menu", [&] { gs->score += 5; }, false},
        {"the window's size", [&] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOver();
        // The menu has a backdrop over the play screen, which the assertion below relies on.
        gs->screen = Menu;
        frame();
        // A copy is taken, because the shown list is replaced by the next recorded frame.
        const DisplayList before = shownList();
        ASSERT_GE(before.backdrop, 0);
        c.change();
        // For the resize case the change lambda does nothing; the difference comes only from
        // drawing into a 700 by 600 letterbox instead of the default viewport.
        const bool resized = std::strcmp(c.what, "the window's size") == 0;
        bool drawn = false;
        // Every case must draw, even the fade-only one, so the comparison is always between two
        // recorded lists.
        runTickRecorded(*m, p, now, recordingSteps, resized ? letterbox(700, 600) : Viewport{}, &drawn);
        ASSERT_TRUE(drawn);
        // Checked in both directions, so in every case the answer does not depend on which list
        // asks.
        EXPECT_EQ(shownList().samePlayScreen(before), c.samePlayScreen);
        EXPECT_EQ(before.samePlayScreen(shownList()), c.samePlayScreen);
    }
    // Screens without a backdrop keep nothing.
    startOver();
    frame();
    EXPECT_EQ(shownList().backdrop, -1);
    // A list with no backdrop never counts as the same play screen, not even compared with itself.
    EXPECT_FALSE(shownList().samePlayScreen(shownList()));
}

TEST_F(DisplayListTest, AnOpaqueHelpPageCoversThePlayScreenAndTheBackground)
{
    gs->screen = Help;
    ui->pageIndex = 2;
    for (bool opaque : {false, true}) {
        // The same help texture is flipped between see-through and opaque, so only that flag
        // differs between the two passes.
        p.helpTextures[2]->opaque = opaque;
        frame();
        const DisplayList& list = shownList();
        ASSERT_GE(list.backdrop, 0);
        // The backdrop command's first integer argument is nonzero exactly when the page is
        // opaque.
        EXPECT_EQ(list.commands[size_t(list.backdrop)].i[0] != 0, opaque);
        int backgrounds = 0;
        // Each Background command adds one (the bool converts to 0 or 1); an opaque page records
        // none.
        for (const DrawCommand& c : list.commands) backgrounds += c.op == DrawOp::Background;
        EXPECT_EQ(backgrounds, opaque ? 0 : 1);
        // The fade goes on under both, but only shows through a page that
        // lets it: an opaque page's next frame is the same picture.
        const float mix = p.tintMix;
        // The next frame is drawn only for the see-through page, even though the fade value moves
        // in both passes.
        EXPECT_EQ(frame(), !opaque);
        EXPECT_NE(p.tintMix, mix);
    }
}

}  // namespace
