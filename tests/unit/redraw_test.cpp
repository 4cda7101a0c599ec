// Which frames are drawn: a change of anything the drawing reads draws the
// next frame, a still screen is not drawn again, and a frame the gate calls
// still really leaves the picture as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/clock.h"
#include "game/frame.h"
#include "game/particles.h"
#include "game/redraw.h"
#include "game/shot.h"
#include "game/state.h"
#include "rules_fixture.h"

using namespace rules_test;

namespace {

// Counts the runs of countingDrawing's first step; frame() compares the count before and after the
// gate to tell whether that frame was drawn.
int drawnFrames = 0;
void countFrame() { ++drawnFrames; }
// Only beginFrame counts; the other steps draw nothing here.
const FrameDrawing countingDrawing = {countFrame, nullptr, nullptr, nullptr, nullptr,
                                      nullptr,    nullptr, nullptr, nullptr};

// The clock the rules read once setTickSource installs readFakeTicks. SetUp starts it at 1000, and
// each frame() adds 17, so time moves only between frames and by the same step every time.
uint32_t fakeTicks = 0;
uint32_t readFakeTicks() { return fakeTicks; }

// Every case starts from the same still play screen. The loops below call SetUp again to restart
// each case from it within a single test.
class RedrawTest : public ::testing::Test {
protected:
    // The fake clock is installed before lastTick is set to it, so the first frame sees only the
    // 17 ticks that frame() adds. recount follows fillPattern so the block counts match the board.
    // requestRedraw makes the first frame a drawn one, and drawnFrames is zeroed after all setup.
    void SetUp() override
    {
        resetGameState();
        setTickSource(readFakeTicks);
        fakeTicks = 1000;
        gameState.lastTick = fakeTicks;
        fillPattern();
        recount();
        startPlaying(Normal);
        requestRedraw();
        drawnFrames = 0;
    }
    // Passing nullptr unhooks readFakeTicks, so later tests do not read this file's clock.
    void TearDown() override { setTickSource(nullptr); }

    // Runs one frame through the gate; true when it was drawn.
    static bool frame()
    {
        // The ticks move on only after the gate has run, so every call sees a later time than the
        // call before.
        const int before = drawnFrames;
        runFrameIfChanged(&countingDrawing);
        fakeTicks += 17;
        return drawnFrames != before;
    }
};

// The first frame is drawn because of the requestRedraw in SetUp. With nothing changed, the next
// five are skipped, and `<< i` names the one that was not. A new request draws exactly one more
// frame.
TEST_F(RedrawTest, AStillPlayScreenIsDrawnOnceThenLeftAlone)
{
    EXPECT_TRUE(frame());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame()) << i;
    requestRedraw();  // exposed, resized
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
}

TEST_F(RedrawTest, AChangeOfAnythingDrawnDrawsTheNextFrame)
{
    // One reference, so that every lambda in the table changes the live state.
    GameState& gs = gameState;
    struct Case {
        const char* what;
        std::function<void()> before;  // the still screen (may be empty)
        std::function<void()> change;
        bool drawn;
    };
    // Each case sets up its still screen with before, then makes a single change and says whether
    // that change must be drawn. The hud divides the time by ten, so 0 to 1230 shows 0 then 123
    // and is drawn, while 1230 to 1239 shows 123 both times and is not. Only the best score of the
    // mode in play is shown, so a change to Hard's best is skipped while playing Normal.
    const Case cases[] = {
        {"score", {}, [&] { gs.score += 1; }, true},
        {"best score shown", {}, [&] { gs.bestScore[Normal - 1] += 10; }, true},
        {"best score of another type", {}, [&] { gs.bestScore[Hard - 1] += 10; }, false},
        {"game type", {}, [&] { gs.mode = Hard; }, true},
        {"next colour", {}, [&] { gs.nextColor = 5; }, true},
        {"colour after next", {}, [&] { gs.afterNextColor = 6; }, true},
        {"fired colour, no shot", {}, [&] { gs.shotColor = 4; }, false},
        {"block colour", {}, [&] { gs.board[3][4].color = 6; }, true},
        {"block x", {}, [&] { gs.board[3][4].x += 1; }, true},
        {"block y", {}, [&] { gs.board[3][4].y -= 1; }, true},
        {"empty cell's position", {}, [&] { gs.board[0][0].x += 5; }, false},
        {"block removed", {}, [&] { gs.board[8][8].color = 0; }, true},
        {"shot counter", {}, [&] { gs.busy = 1; gs.shotColor = 2; }, true},
        {"particles", {}, [&] { gs.particleCount = 1; }, true},
        {"screen", {}, [&] { gs.screen = GameOver; }, true},
        {"aim held past six frames", [&] { gs.hoverCol = 3; gs.holdFrames = 30; },
         [&] { gs.hoverCol = 4; }, true},
        {"aim released", [&] { gs.hoverCol = 3; gs.holdFrames = 30; },
         [&] { gs.hoverCol = -1; gs.holdFrames = 0; }, true},
        {"aim held longer", [&] { gs.hoverRow = 2; gs.holdFrames = 30; }, [&] { gs.holdFrames = 60; }, false},
        {"new aim, not yet held", {}, [&] { gs.hoverRow = 2; gs.holdFrames = 0; }, false},
        {"hold reaching the seventh frame", [&] { gs.hoverRow = 2; gs.holdFrames = 0; },
         [&] { gs.holdFrames = 6; }, true},
        {"table hidden under play", {}, [&] { gs.highScores[0][0].score = 77; }, false},
        {"backdrop fade, not shown on play", {}, [&] { gs.tintMix = 0.5f; }, false},
        {"clock text on a TIMED game over", [&] { gs.mode = Timed; gs.screen = GameOver; gs.timeLeft = 0; },
         [&] { gs.timeLeft = 1230; }, true},
        {"clock within the same hundredth", [&] { gs.mode = Timed; gs.screen = GameOver; gs.timeLeft = 1230; },
         [&] { gs.timeLeft = 1239; }, false},
        {"game over becomes complete", [&] { gs.screen = GameOver; gs.blocksOnBoard = 3; },
         [&] { gs.blocksOnBoard = 0; }, true},
        {"aim marker shown", {}, [&] { gs.aimMarkerShown = 1; }, true},
        {"aim marker moved", [&] { gs.aimMarkerShown = 1; }, [&] { gs.aimLane = 4; }, true},
        {"aim marker round a corner", [&] { gs.aimMarkerShown = 1; }, [&] { gs.aimSide = Left; }, true},
        {"hidden marker moved", {}, [&] { gs.aimLane = 4; }, false},
        {"sound notice shown", {}, [&] { gs.soundNoticeFrames = 60; gs.soundNoticeOn = false; }, true},
        {"sound notice says the other", [&] { gs.soundNoticeFrames = 60; gs.soundNoticeOn = false; },
         [&] { gs.soundNoticeOn = true; }, true},
        {"sound notice counting down", [&] { gs.soundNoticeFrames = 60; }, [&] { gs.soundNoticeFrames = 30; },
         false},
        {"sound notice gone", [&] { gs.soundNoticeFrames = 60; }, [&] { gs.soundNoticeFrames = 0; }, true},
    };
    // SCOPED_TRACE names the failing case. The SetUp call brings back the still screen that the
    // previous case changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.before) c.before();
        // Two frames let the screen settle after SetUp and before. The third must be skipped, or
        // the case could not tell a change from a screen that never stood still.
        frame();
        frame();
        // ASSERT stops the whole loop, since no later verdict would mean anything on an unsettled
        // screen.
        ASSERT_FALSE(frame()) << "the screen before the change is not still";
        c.change();
        EXPECT_EQ(frame(), c.drawn);
    }
}

// Compares fingerprints taken straight from the state instead of counting drawn frames, because
// these screens get drawn anyway.
TEST_F(RedrawTest, OverlayFieldsAreInTheFingerprintToo)
{
    // The backdrop screens are drawn every frame anyway (their background
    // fades); their texts still count, should they ever stand still.
    GameState& gs = gameState;
    struct Case {
        const char* what;
        ScreenState screen;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"name typed", NameEntry, [&] { std::strcpy(gs.nameBuffer, "Ann"); }},
        {"table page", Scores, [&] { gs.pageIndex = 1; }},
        {"a name in the table", Scores, [&] { gs.highScores[0][0].name = "Zed"; }},
        {"help page", Help, [&] { gs.pageIndex = 3; }},
        {"tint fade", Menu, [&] { gs.tintMix = 0.25f; }},
        {"tint colour", Menu, [&] { gs.tintTo = 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gs.screen = c.screen;
        // Distinct entries in the first two tables and a tint colour other than 5 make sure each
        // change below moves a value away from a known one.
        gs.highScores[0][0] = {"Amy", 10};
        gs.highScores[1][0] = {"Bob", 20};
        gs.tintTo = 2;
        PictureFingerprint before;
        fingerprintPicture(before);
        c.change();
        PictureFingerprint after;
        fingerprintPicture(after);
        EXPECT_NE(before, after);
        // Also checks that frameMovesPicture reports true on these backdrop screens.
        EXPECT_TRUE(frameMovesPicture());
    }
}

// What the drawing steps read, logged as they run: an independent account
// of the picture (it follows the drawing code, not the fingerprint).
std::vector<int32_t> pictureLog;
// pictureLog holds what the last drawn frame read, in drawing order, so two logs are equal only
// when the same values were read in the same order.
void push(int32_t value) { pictureLog.push_back(value); }
// Each drawn frame starts the log afresh. A skipped frame never calls this, so the log keeps the
// last drawn picture.
void logBegin() { pictureLog.clear(); }
void logMarkers()
{
    const GameState& gs = gameState;
    // The negative tag keeps the marker values from running into the values of other steps.
    push(-1000);
    if (gs.aimMarkerShown && gs.screen == Playing) {
        push(gs.aimSide);
        push(gs.aimLane);
        // Logs whether the marker is shown as ready, which is when no shot is in flight.
        push(gs.busy == 0);
    }
}
void logNotice()
{
    // -3001 and -3000 record which message the notice gives. Once the notice has run out, nothing
    // is logged.
    if (gameState.soundNoticeFrames > 0) push(gameState.soundNoticeOn ? -3001 : -3000);
}
void logParticles() { push(gameState.particleCount); }
// Logs a cell with the tint the aim puts on it. Tint only applies on Playing, with no shot in
// flight and the aim held past six frames. For example, with hoverCol 3 and holdFrames 30, cell
// (3, 5) gets tint 1 and cell (4, 5) gets tint 2; with holdFrames 6 every cell gets 0.
void logBlock(int column, int row)
{
    const GameState& gs = gameState;
    const Cell& cell = gs.board[column][row];
    const bool aiming = gs.hoverRow != -1 || gs.hoverCol != -1;
    int32_t tint = 0;
    if (aiming && gs.holdFrames > 6 && gs.busy == 0 && gs.screen == Playing) {
        tint = column == gs.hoverCol || row == gs.hoverRow ? 1 : 2;
    }
    for (int32_t v : {column, row, cell.color, cell.x, cell.y, tint}) push(v);
}
void logHud()
{
    const GameState& gs = gameState;
    // With no shot the counter is logged as -1; otherwise it is clamped to 0..40. For example,
    // busy 55 logs 40 and busy -3 logs 0.
    push(gs.busy == 0 ? -1 : std::min(std::max(gs.busy, 0), 40));
    push(gs.nextColor);
    push(gs.afterNextColor);
    // The fired colour is logged only while a shot is in flight. That is why changing shotColor
    // with busy at 0 is not drawn.
    if (gs.busy != 0) push(gs.shotColor);
    push(gs.score);
    push(gs.mode);
    const int32_t* best = bestScoreFor(gs.mode);
    // A Timed game shows its time in tenths: 1239 logs 123, and any negative time logs 0. The
    // other modes show their best score, or 0 when bestScoreFor gives null.
    push(gs.mode == Timed ? (gs.timeLeft < 0 ? 0 : gs.timeLeft / 10) : (best ? *best : 0));
}
void logOverlay()
{
    const GameState& gs = gameState;
    // Tags each screen with its own value below -2000, apart from the values of the other steps.
    push(-2000 - gs.screen);
    // Logs whether the board was emptied, which tells a finished game from a lost one.
    if (gs.screen == GameOver || gs.screen == NameEntry) push(gs.blocksOnBoard == 0);
    if (gs.screen == NameEntry) {
        push(gs.cleared);
        for (const char* c = gs.nameBuffer; *c; ++c) push(*c);
    }
    if (gs.screen == Scores || gs.screen == Help) push(gs.pageIndex);
    // The backdrop tint is logged on every screen except GameOver.
    if (gs.screen != GameOver) {
        push(gs.tintTo);
        push(gs.tintFrom);
    }
}
// The null slots are steps this account leaves out of the log.
const FrameDrawing loggingDrawing = {logBegin, logMarkers, logParticles, nullptr, logBlock,
                                     logHud,   nullptr,    logOverlay,   logNotice};

// A random moment of a game on a random screen.
void randomMoment(std::mt19937& gen)
{
    GameState& gs = gameState;
    // Picks Normal, Hard or Timed, each as often as the others, before newGame deals.
    gs.mode = static_cast<GameMode>(1 + gen() % 3);
    newGame();
    // Playing and GameOver each appear twice among the eight entries, so each comes up a quarter
    // of the time.
    static const ScreenState screens[] = {Playing, Playing, Menu, NameEntry, Scores, GameOver, GameOver, Help};
    gs.screen = screens[gen() % 8];
    gs.score = static_cast<int32_t>(gen() % 5000);
    // A quarter of the moments get a time from -50 to 249, which covers an expired clock. The rest
    // get 30000.
    gs.timeLeft = gen() % 4 == 0 ? static_cast<int32_t>(gen() % 300) - 50 : 30000;
    // A quarter of the moments start with particles in the air.
    if (gen() % 4 == 0) spawnBurst(1.0f, 0.5f, 0.0f, 0.0f, 0.0f);
}

// What a player might do before a frame: aim, hold, let go, fire, switch
// screens, type, turn pages.
void randomInput(std::mt19937& gen)
{
    GameState& gs = gameState;
    // Only cases 0 to 8 do anything. The other 15 of 24 leave the state alone, which gives the
    // gate still frames to skip.
    switch (gen() % 24) {
    // hoverRow ranges from -1 to 10. A value of -1 is no row, as the aiming check in logBlock
    // reads it.
    case 0: gs.hoverRow = static_cast<int32_t>(gen() % 12) - 1; gs.hoverCol = -1; gs.holdFrames = 0; break;
    case 1: gs.hoverCol = static_cast<int32_t>(gen() % 10); gs.hoverRow = -1; gs.holdFrames = 0; break;
    case 2: gs.hoverRow = -1; gs.hoverCol = -1; break;
    case 3:
        if (gs.screen == Playing && gs.busy == 0) {
            // Silences anything the shot prints to standard output.
            MuteStdout mute;
            // A random side, a lane from 1 to 8, and a third value from 0 to 299.
            shootBlock(static_cast<ShotSide>(gen() % 4), 1 + static_cast<int32_t>(gen() % 8),
                       static_cast<int32_t>(gen() % 300));
        }
        break;
    // The screen is switched only while no shot is in flight.
    case 4: if (gs.busy == 0) gs.screen = gen() % 2 ? Playing : Menu; break;
    case 5: gs.pageIndex = static_cast<int32_t>(gen() % 3); break;
    case 6: gs.nameBuffer[0] = static_cast<char>('A' + gen() % 26); break;
    case 7:
        gs.aimMarkerShown = static_cast<int32_t>(gen() % 2);
        gs.aimSide = static_cast<ShotSide>(gen() % 4);
        gs.aimLane = 1 + static_cast<int32_t>(gen() % 8);
        break;
    case 8:
        gs.soundNoticeFrames = static_cast<int32_t>(gen() % 3);
        gs.soundNoticeOn = gen() % 2 == 0;
        break;
    default: break;
    }
}

TEST_F(RedrawTest, ASkippedFrameShowsWhatDrawingItWouldHaveShown)
{
    // The same moments and inputs twice: every frame drawn, and through the
    // gate. After each frame the picture on screen must be the same, and
    // so must the rules' state and the random numbers.
    int skipped = 0;
    // Each seed runs twice: pass 0 draws every frame and records the picture, then pass 1 runs
    // through the gate and must show the same picture after every frame.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::vector<std::vector<int32_t>> everyFrame;
        int32_t endScore[2] = {};
        int endRandom[2] = {};
        for (int gated = 0; gated < 2; ++gated) {
            SetUp();
            std::mt19937 gen(seed);
            // Seeding the C generator too, then comparing its next value at the end, checks that
            // skipping frames changed no number of draws from it.
            std::srand(seed);
            randomMoment(gen);
            std::vector<int32_t> shown;
            for (int i = 0; i < 80; ++i) {
                randomInput(gen);
                // The reference pass asks for every frame to be drawn.
                if (!gated) requestRedraw();
                bool drawn;
                {
                    MuteStdout mute;
                    drawn = runFrameIfChanged(&loggingDrawing);
                }
                fakeTicks += 17;
                // A skipped frame keeps the previous picture in shown. That picture must equal
                // what full drawing gave for this frame.
                if (drawn) shown = pictureLog;
                if (!gated) {
                    everyFrame.push_back(shown);
                } else {
                    if (!drawn) ++skipped;
                    ASSERT_EQ(shown, everyFrame[i]) << "seed " << seed << " frame " << i;
                }
            }
            endScore[gated] = gameState.score;
            endRandom[gated] = std::rand();
        }
        EXPECT_EQ(endScore[0], endScore[1]) << seed;
        EXPECT_EQ(endRandom[0], endRandom[1]) << seed;
    }
    // 300 seeds of 80 frames give 24000 gated frames, of which more than 3000 must be skipped.
    EXPECT_GT(skipped, 3000);  // still screens were really skipped
}

}  // namespace
