// handleEvent with synthesized SDL events: no window is needed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/input.h"
#include "midend/actions.h"
#include "midend/interface.h"
#include "game/state.h"
#include "render/presentation.h"
#include "render/viewport.h"
#include "tests/support/test_screen.h"

namespace {

// One recorded Shoot action; operator== lets EXPECT_EQ compare a whole shot at once.
struct Shot {
    int32_t side, lane, pointer;
    bool operator==(const Shot& o) const { return side == o.side && lane == o.lane && pointer == o.pointer; }
};

// Globals because recordAction is installed as a plain function and cannot capture fixture state;
// SetUp clears both.
std::vector<Shot> shots;
std::string nameKeys;  // '+' c for an append, '<' for a removal, '!' for a confirm, '~' for sound on/off

// Stands in for doAction: shots, name editing and the sound key are
// recorded, so a test sees exactly what was decided; everything else acts
// as in the game.
Effects recordAction(Midend& m, const Action& a, Now now)
{
    switch (a.act) {
    case Act::Shoot: shots.push_back({a.side, a.lane, a.pointer}); return {};
    case Act::Type:
        nameKeys += '+';
        nameKeys += static_cast<char>(a.code);
        return {};
    case Act::Erase: nameKeys += '<'; return {};
    case Act::Confirm:
        // Confirms elsewhere fall through to doAction; on NameEntry the switch to Menu is made
        // here so later steps see the screen leave name entry.
        if (m.game.screen != NameEntry) break;
        nameKeys += '!';
        m.game.screen = Menu;
        return {};
    case Act::Sound: nameKeys += '~'; return {};
    default: break;
    }
    // Anything not returned above reaches the real doAction, so screen changes, dealing and paging
    // behave as in the game.
    return doAction(m, a, now);
}

// The smallest window pixel that lands on logical coordinate v.
int pixelFor(int v)
{
    // Inverts the 480-wide window's 2/3 scale onto 320 logical units by scanning up. For v = 63, p
    // = 94 gives 62.67, which truncates to 62, and p = 95 gives 63.33, which truncates to 63, so
    // 95 is returned.
    for (int p = 0; p < 2000; ++p) {
        if (static_cast<int>(static_cast<float>(p) * 0.6666667f) == v) return p;
    }
    // Non-fatal, so the case goes on with pixel 0 and reports the miss.
    ADD_FAILURE() << "no pixel for " << v;
    return 0;
}

SDL_Event mouse(Uint32 type, int x, int y)
{
    // Zero-initialised so fields not set below, such as modifiers and timestamps, read as 0.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = pixelFor(x);
        e.motion.y = pixelFor(y);
        // The held left button makes the handler treat the motion as a drag;
        // PressAndDragAimAtLanes clears it to get a plain hover.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = pixelFor(x);
        e.button.y = pixelFor(y);
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event key(SDL_Keycode code)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    // Also called again by tests whose cases each start afresh.
    void SetUp() override
    {
        // m is a reference to q.m, so this resets the fixture's Midend in place and p stays bound
        // to q.
        m = *std::make_unique<Midend>();  // fresh, and built on the heap: it is big
        // A fixed time, so dealing can be seen as lastTick becoming 4242.
        q.now = Now{4242, 0};
        // A 480 x 720 window fills the picture with no bars, giving the 2/3 scale pixelFor
        // assumes.
        windowViewport() = letterbox(480, 720);
        setActionHandler(recordAction);
        shots.clear();
        nameKeys.clear();
    }
    void TearDown() override
    {
        // The handler and viewport are global and outlive the fixture, and the resize tests change
        // the viewport.
        setActionHandler(nullptr);
        windowViewport() = letterbox(480, 720);
    }

    Effects handle(const SDL_Event& event) { return handleEvent(m, event, q.now); }

    // Releases at a logical point and returns what was printed.
    std::string releaseAt(int x, int y)
    {
        // A release prints its logical point as "%f,%f\n"; the flush pushes buffered output into
        // the capture before it is read.
        testing::internal::CaptureStdout();
        handle(mouse(SDL_MOUSEBUTTONUP, x, y));
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Declared before m and p, which bind to its members; members are initialised in declaration
    // order.
    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
};

TEST_F(InputTest, PlayingReleasesFireIntoTheLaneUnderThePointer)
{
    const int none = -1;
    // pointer is the release's x for Left and Right shots and its y for Top and Bottom ones, as
    // the cases show.
    const struct {
        int x, y;
        Shot shot;  // side none: nothing fired
        ScreenState screen;
    } cases[] = {
        {10, 63, {Left, 1, 10}, Playing},
        {0, 315, {Left, 8, 0}, Playing},
        {31, 100, {Left, 2, 31}, Playing},
        {10, 62, {none, 0, 0}, Playing},
        {10, 316, {none, 0, 0}, Playing},
        {32, 100, {none, 0, 0}, Playing},   // the edge column itself fires nothing
        {288, 100, {none, 0, 0}, Playing},
        {289, 100, {Right, 2, 289}, Playing},
        {319, 315, {Right, 8, 319}, Playing},
        {33, 61, {Top, 1, 61}, Playing},
        {32, 10, {none, 0, 0}, Playing},
        {33, 62, {none, 0, 0}, Playing},
        {287, 0, {Top, 8, 0}, Playing},
        {288, 0, {Top, 9, 0}, Playing},  // passed on; the shot refuses lane 9
        {315, 0, {Top, 9, 0}, Playing},
        {316, 0, {none, 0, 0}, Playing},
        {33, 317, {Bottom, 1, 317}, Playing},
        {287, 389, {Bottom, 8, 389}, Playing},
        {288, 389, {none, 0, 0}, Playing},
        {100, 316, {none, 0, 0}, Playing},
        {100, 390, {none, 0, 0}, Playing},
        {160, 200, {none, 0, 0}, Playing},
        {25, 455, {none, 0, 0}, Menu},
        {0, 479, {none, 0, 0}, Menu},
        {26, 455, {none, 0, 0}, Playing},
        {25, 454, {none, 0, 0}, Playing},
    };
    for (const auto& c : cases) {
        // Resets the Midend, the captured shots and the hover between cases.
        SetUp();
        m.game.screen = Playing;
        // Preset so the expected -1 after the release shows that every release clears the aim.
        m.ui.hoverRow = 3;
        m.ui.hoverCol = 4;
        const std::string trace = releaseAt(c.x, c.y);
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        if (c.shot.side == none) {
            EXPECT_TRUE(shots.empty());
        } else {
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0].side, c.shot.side);
            EXPECT_EQ(shots[0].lane, c.shot.lane);
            EXPECT_EQ(shots[0].pointer, c.shot.pointer);
        }
        EXPECT_EQ(m.game.screen, c.screen);
        char expected[64];
        // Every release in Playing prints its point, even one that fires nothing or opens the
        // menu; pixelFor makes the printed values exactly x and y.
        std::snprintf(expected, sizeof expected, "%f,%f\n", static_cast<double>(c.x), static_cast<double>(c.y));
        EXPECT_EQ(trace, expected);
        EXPECT_EQ(m.ui.hoverRow, -1);
        EXPECT_EQ(m.ui.hoverCol, -1);
    }
}

TEST_F(InputTest, PressAndDragAimAtLanes)
{
    const struct {
        int x, y, row, column;
    } cases[] = {
        {10, 62, 1, -1},    {10, 61, -1, -1},   {10, 317, 8, -1},  {10, 318, -1, -1},
        {10, 349, -1, -1},  {10, 350, 10, -1},  {10, 20, -1, -1},  {10, 0, -1, -1},
        {289, 100, 2, -1},  {31, 479, 14, -1},  {32, 61, -1, 1},   {287, 61, -1, 8},
        {288, 61, -1, -1},  {100, 62, -1, -1},  {100, 316, -1, -1}, {100, 317, -1, 3},
        {100, 389, -1, 3},  {100, 390, -1, -1}, {160, 200, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Nonzero so the reset to 0 on a press can be observed.
        m.ui.holdFrames = 9;
        handle(mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y));
        EXPECT_EQ(m.ui.hoverRow, c.row);
        EXPECT_EQ(m.ui.hoverCol, c.column);
        EXPECT_EQ(m.ui.holdFrames, 0);

        // A press at the board's centre aims at nothing but holds the button, so the next motion
        // is a drag.
        handle(mouse(SDL_MOUSEBUTTONDOWN, 160, 200));
        m.ui.holdFrames = 9;
        handle(mouse(SDL_MOUSEMOTION, c.x, c.y));
        EXPECT_EQ(m.ui.hoverRow, c.row);
        EXPECT_EQ(m.ui.hoverCol, c.column);
        // Unlike a press, a drag leaves the hold count as it was.
        EXPECT_EQ(m.ui.holdFrames, 9);  // a drag keeps counting
    }

    // Moving without a button held aims at nothing new.
    handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 100));
    SDL_Event hover = mouse(SDL_MOUSEMOTION, 100, 350);
    hover.motion.state = 0;
    handle(hover);
    // Row 2 comes from the press at (10, 100); the hover without a button changed nothing.
    EXPECT_EQ(m.ui.hoverRow, 2);
    EXPECT_EQ(m.ui.hoverCol, -1);
    EXPECT_TRUE(shots.empty());
}

TEST_F(InputTest, DragShootsAtTheReleasePointNotThePress)
{
    m.game.screen = Playing;
    handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 100));
    handle(mouse(SDL_MOUSEMOTION, 100, 10));
    EXPECT_EQ(m.ui.hoverCol, 3);
    releaseAt(100, 10);
    ASSERT_EQ(shots.size(), 1u);
    // Pointer 10 is the release's y, since this is a Top shot, and not the press point.
    EXPECT_EQ(shots[0], (Shot{Top, 3, 10}));
}

TEST_F(InputTest, EveryMouseEventIsDroppedWhileAShotRuns)
{
    for (ScreenState screen : {Playing, Menu, Help}) {
        SetUp();
        m.game.screen = screen;
        m.game.mode = Normal;
        // A running shot; all three mouse event kinds must leave every field below as it was, on
        // each of the three screens.
        m.game.busy = 7;
        m.ui.hoverRow = 4;
        m.ui.hoverCol = -1;
        m.ui.holdFrames = 12;
        handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 10));
        handle(mouse(SDL_MOUSEMOTION, 100, 10));
        EXPECT_EQ(releaseAt(10, 100), "");
        // Near the bottom-left corner button, which in Playing opens the menu; it too is dropped.
        EXPECT_EQ(releaseAt(10, 470), "");
        EXPECT_TRUE(shots.empty());
        EXPECT_EQ(m.game.screen, screen);
        EXPECT_EQ(m.ui.hoverRow, 4);
        EXPECT_EQ(m.ui.hoverCol, -1);
        EXPECT_EQ(m.ui.holdFrames, 12);
    }
}

TEST_F(InputTest, MenuRowsStartResumeOrOpenScreens)
{
    const struct {
        GameMode modeBefore;
        int x, y;
        ScreenState screen;
        GameMode mode;
        bool dealt;
    } cases[] = {
        {NoGame, 0, 161, Playing, Normal, true},
        {NoGame, 319, 217, Playing, Normal, true},  // no game yet: the rows span the width
        {NoGame, 100, 218, Playing, Hard, true},
        {NoGame, 100, 265, Playing, Hard, true},
        {NoGame, 100, 266, Playing, Timed, true},
        {NoGame, 100, 313, Playing, Timed, true},
        {NoGame, 100, 314, DailyPage, NoGame, false},  // DAILY: the day's page, nothing dealt yet
        {NoGame, 100, 365, DailyPage, NoGame, false},
        {NoGame, 100, 160, Menu, NoGame, false},
        {NoGame, 100, 366, Scores, NoGame, false},
        {NoGame, 100, 418, Scores, NoGame, false},
        {NoGame, 100, 419, Help, NoGame, false},
        {NoGame, 100, 470, Help, NoGame, false},
        {NoGame, 100, 471, Menu, NoGame, false},
        {Hard, 161, 0, Playing, Hard, false},     // the right half resumes
        {Hard, 319, 416, Playing, Hard, false},
        {Hard, 160, 200, Playing, Normal, true},  // x = 160 is still the left half
        {Timed, 160, 430, Help, Timed, false},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        m.game.screen = Menu;
        m.game.mode = c.modeBefore;
        // Nonzero values, so dealing shows as score 0 and lastTick 4242 while other choices keep
        // them.
        m.game.score = 77;
        m.ui.pageIndex = 5;
        m.game.lastTick = 1;
        const std::string trace = releaseAt(c.x, c.y);
        // Menu releases always print their point, even off every row.
        EXPECT_FALSE(trace.empty());
        EXPECT_EQ(m.game.screen, c.screen);
        EXPECT_EQ(m.game.mode, c.mode);
        EXPECT_EQ(m.game.score, c.dealt ? 0 : 77);
        EXPECT_EQ(m.game.lastTick, c.dealt ? 4242u : 1u);
        if (c.dealt) {
            EXPECT_EQ(m.game.blocksOnBoard, 64);
            EXPECT_EQ(m.game.timeLeft, c.mode == Timed ? 30000 : 0);
        }
        // Help always opens at its first page.
        if (c.screen == Help) {
            EXPECT_EQ(m.ui.pageIndex, 0);
        }
    }
}

TEST_F(InputTest, ScoresStartAtATableAndPageRoundTheThree)
{
    for (int before : {0, 1, 2, 3, 8, -1}) {
        SetUp();
        m.game.screen = Menu;
        m.ui.pageIndex = before;
        // y 380 lies in the scores row; a page already in 0–2 is kept and any other becomes 0.
        releaseAt(100, 380);
        EXPECT_EQ(m.game.screen, Scores);
        EXPECT_EQ(m.ui.pageIndex, before >= 0 && before <= 2 ? before : 0) << before;
    }

    const struct {
        int page, x, y, pageAfter;
        ScreenState screen;
    } cases[] = {
        {0, 17, 446, 2, Scores},  {2, 47, 476, 1, Scores},  {1, 30, 460, 0, Scores},
        {2, 273, 446, 0, Scores}, {0, 303, 476, 1, Scores}, {1, 290, 460, 2, Scores},
        {1, 129, 446, 1, Menu},   {1, 191, 476, 1, Menu},
        {1, 16, 460, 1, Scores},  {1, 48, 460, 1, Scores},  {1, 272, 460, 1, Scores},
        {1, 304, 460, 1, Scores}, {1, 128, 460, 1, Scores}, {1, 192, 460, 1, Scores},
        {1, 30, 445, 1, Scores},  {1, 30, 477, 1, Scores},  {1, 160, 200, 1, Scores},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        m.game.screen = Scores;
        m.ui.pageIndex = c.page;
        EXPECT_FALSE(releaseAt(c.x, c.y).empty());
        EXPECT_EQ(m.ui.pageIndex, c.pageAfter);
        EXPECT_EQ(m.game.screen, c.screen);
    }
}

TEST_F(InputTest, HelpPagesTurnUntilTheMenu)
{
    m.game.screen = Menu;
    releaseAt(100, 430);
    ASSERT_EQ(m.game.screen, Help);
    // Each release off the close button turns one page, so the loop ends on page kHelpPages - 1.
    for (int page = 1; page < kHelpPages; ++page) {
        releaseAt(200, 200);
        EXPECT_EQ(m.ui.pageIndex, page);
        EXPECT_EQ(m.game.screen, Help);
    }
    releaseAt(25, 454);  // just above the close button: turns the page
    // Turning past the last page leaves pageIndex at kHelpPages and returns to the menu.
    EXPECT_EQ(m.ui.pageIndex, kHelpPages);
    EXPECT_EQ(m.game.screen, Menu);

    m.game.screen = Help;
    m.ui.pageIndex = 3;
    releaseAt(25, 455);  // the close button keeps the page
    EXPECT_EQ(m.game.screen, Menu);
    EXPECT_EQ(m.ui.pageIndex, 3);
}

TEST_F(InputTest, GameOverAndNameEntryReleases)
{
    m.game.screen = GameOver;
    // On game over, a release anywhere moves to name entry.
    EXPECT_FALSE(releaseAt(5, 5).empty());
    EXPECT_EQ(m.game.screen, NameEntry);

    // In name entry, releases at y 320 or above do nothing; from y 321 down they confirm.
    EXPECT_FALSE(releaseAt(100, 320).empty());
    EXPECT_EQ(nameKeys, "");
    EXPECT_EQ(m.game.screen, NameEntry);
    releaseAt(100, 321);
    EXPECT_EQ(nameKeys, "!");
    EXPECT_EQ(m.game.screen, Menu);
}

TEST_F(InputTest, NameEntryKeysEditTheName)
{
    m.game.screen = NameEntry;
    // M is a letter here, not the sound key.
    const SDL_Keycode codes[] = {8, 31, 32, 'a', 'Z', 'm', 127, 128, SDLK_KP_ENTER, SDLK_LSHIFT, SDLK_F1, 13};
    for (SDL_Keycode code : codes) {
        handle(key(code));
    }
    // Delete (127) has no glyph: it is not typed.
    EXPECT_EQ(nameKeys, std::string("<+ +a+Z+m!"));

    // Other screens never type; keys without a use there do nothing
    // (keyboard_test.cpp covers the keys that stand for clicks), but for M:
    // sound on or off.
    for (ScreenState screen : {Playing, Menu, Scores, GameOver, Help}) {
        nameKeys.clear();
        m.game.screen = screen;
        // Letters and digits do nothing here; only m is recorded, as '~'.
        for (SDL_Keycode code : {SDL_Keycode{'a'}, SDL_Keycode{'z'}, SDL_Keycode{'1'}, SDL_Keycode{'m'}}) {
            handle(key(code));
        }
        EXPECT_EQ(nameKeys, "~") << screen;
        EXPECT_EQ(m.game.screen, screen);
    }
}

TEST_F(InputTest, TypingStaysWithinTheNameBuffer)
{
    setActionHandler(nullptr);  // the game's own name editing
    m.game.screen = NameEntry;
    // Erasing an empty name must not drive its length below 0.
    for (int i = 0; i < 5; ++i) handle(key(8));
    EXPECT_GE(m.game.nameLength, 0);
    // Far more than the buffer holds; typing stops one short of kNameCapacity so the terminator
    // survives.
    for (int i = 0; i < 150; ++i) handle(key('q'));
    EXPECT_LE(m.game.nameLength, kNameCapacity - 1);
    EXPECT_GE(m.game.nameLength, 0);
    EXPECT_EQ(m.game.nameBuffer[m.game.nameLength], '\0');
    EXPECT_EQ(m.game.nameBuffer[kNameCapacity - 1], '\0');
}

TEST_F(InputTest, ResizedWindowMapsThroughTheLetterboxAndBarsTakeNothing)
{
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    // The picture becomes 400 x 600 at x 200, so one window pixel is 0.8 logical units.
    handle(resize);

    m.game.screen = Menu;
    m.game.mode = Normal;
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.x = 100;  // left bar
    up.button.y = 300;
    testing::internal::CaptureStdout();
    handle(up);
    up.button.x = 700;  // right bar
    handle(up);
    std::fflush(stdout);
    // Releases over either bar print nothing, so no menu row is chosen.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(m.game.screen, Menu);

    // The picture is 400 x 600 at x 200: pixel (500, 300) is logical (240, 240).
    up.button.x = 500;
    testing::internal::CaptureStdout();
    handle(up);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "240.000000,240.000000\n");
    // Logical (240, 240) lies in the right half with a game under way, so it resumes.
    EXPECT_EQ(m.game.screen, Playing);

    // A press on a bar aims at nothing.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.x = 50;
    down.button.y = 100;
    m.ui.hoverRow = 5;
    handle(down);
    // The press over the bar leaves the earlier aim untouched.
    EXPECT_EQ(m.ui.hoverRow, 5);

    // A plain resize event also rebuilds the viewport; at 480 x 720 there are no bars, so the
    // picture starts at x 0.
    resize.window.event = SDL_WINDOWEVENT_RESIZED;
    resize.window.data1 = 480;
    resize.window.data2 = 720;
    handle(resize);
    EXPECT_EQ(windowViewport().width, 480);
    EXPECT_EQ(windowViewport().x, 0);
}

TEST_F(InputTest, ReleaseOverABarEndsTheAimButFiresNothing)
{
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    handle(resize);  // the picture is 400 x 600 at x 200
    m.game.screen = Playing;
    m.game.mode = Normal;

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // Logical (8, 176): (210 - 200) × 0.8 = 8 and 220 × 0.8 = 176.
    e.button.x = 210;  // left edge zone, row 4
    e.button.y = 220;
    handle(e);
    ASSERT_EQ(m.ui.hoverRow, 4);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 150;  // released over the left bar
    testing::internal::CaptureStdout();
    handle(e);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(shots.empty());
    // The release still clears the aim, even though it prints and fires nothing.
    EXPECT_EQ(m.ui.hoverRow, -1);
    EXPECT_EQ(m.ui.hoverCol, -1);
}

}  // namespace
