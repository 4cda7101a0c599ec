// Keyboard play through handleEvent with synthesized key events: the keys
// act as the clicks they stand for. No window is needed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/input.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "midend/actions.h"
#include "midend/interface.h"
#include "game/state.h"
#include "render/presentation.h"
#include "render/viewport.h"
#include "tests/support/test_screen.h"

namespace {

struct Shot {
    int32_t side, lane, pointer;
    bool operator==(const Shot& o) const { return side == o.side && lane == o.lane && pointer == o.pointer; }
};

std::vector<Shot> shots;
std::string nameKeys;  // '+' c for an append, '<' for a removal, '!' for a confirm

// Stands in for doAction: shots and name editing are recorded, so a test
// sees exactly what was decided; everything else acts as in the game.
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
        if (m.game.screen != NameEntry && m.game.screen != BoardName) break;
        nameKeys += '!';
        return {};
    case Act::Sound: return {};
    default: break;
    }
    return doAction(m, a, now);
}

SDL_Event keyEvent(SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event textEvent(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

class KeyboardTest : public ::testing::Test {
protected:
    // Also called again by tests whose cases each start afresh.
    void SetUp() override
    {
        m = *std::make_unique<Midend>();  // fresh, and built on the heap: it is big
        q.now = Now{4242, 0};
        windowViewport() = letterbox(480, 720);
        setActionHandler(recordAction);
        shots.clear();
        nameKeys.clear();
        m.game.screen = Playing;
        m.game.mode = Normal;
    }
    void TearDown() override { setActionHandler(nullptr); }

    Effects handle(const SDL_Event& event) { return handleEvent(m, event, q.now); }

    // Presses the keys in turn and returns what the releases printed.
    std::string press(const std::vector<SDL_Keycode>& keys)
    {
        testing::internal::CaptureStdout();
        for (SDL_Keycode k : keys) handle(keyEvent(k));
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
};

// Arrow keys written as letters: L, R, U, D.
std::vector<SDL_Keycode> arrows(const std::string& keys)
{
    std::vector<SDL_Keycode> out;
    for (char k : keys) {
        out.push_back(k == 'L' ? SDLK_LEFT : k == 'R' ? SDLK_RIGHT : k == 'U' ? SDLK_UP : SDLK_DOWN);
    }
    return out;
}

TEST_F(KeyboardTest, ArrowsWalkTheMarkerRoundTheEdgesAndAimItsLane)
{
    const std::string eight(8, 'R');
    const std::string down(8, 'D');
    const std::string left(8, 'L');
    const std::string up(8, 'U');
    const struct {
        const char* what;
        std::string keys;
        ShotSide side;
        int32_t lane, hoverRow, hoverCol;
    } cases[] = {
        {"the first arrow only shows the marker", "R", Top, 1, -1, 1},
        {"along the top edge", "RRR", Top, 3, -1, 3},
        {"arrows across an edge stay put", "RRUD", Top, 2, -1, 2},
        {"round the top-left corner", "LL", Left, 1, 1, -1},
        {"round the top-right corner", "R" + eight, Right, 1, 1, -1},
        {"down the right edge and round onto the bottom", "R" + eight + down, Bottom, 8, -1, 8},
        {"back round the bottom-right corner", "R" + eight + down + "R", Right, 8, 8, -1},
        {"bottom-left corner onto the left edge", "R" + eight + down + left, Left, 8, 8, -1},
        {"all 32 places and home again", "R" + eight + down + left + up, Top, 1, -1, 1},
        {"up the left edge onto the top", "LLDDUUU", Top, 1, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string printed = press(arrows(c.keys));
        EXPECT_EQ(m.ui.aimMarkerShown, 1);
        EXPECT_EQ(m.ui.aimSide, c.side);
        EXPECT_EQ(m.ui.aimLane, c.lane);
        EXPECT_EQ(m.ui.hoverRow, c.hoverRow);
        EXPECT_EQ(m.ui.hoverCol, c.hoverCol);
        EXPECT_TRUE(shots.empty());
        EXPECT_EQ(printed, "");  // aiming is no release
    }
}

TEST_F(KeyboardTest, SpaceOrReturnFiresAsAReleaseAtTheBorderCellCentre)
{
    const struct {
        ShotSide side;
        int32_t lane;
        SDL_Keycode key;
        Shot shot;
        const char* trace;
    } cases[] = {
        {Top, 1, SDLK_SPACE, {Top, 1, 46}, "48.000000,46.000000\n"},
        {Top, 8, SDLK_RETURN, {Top, 8, 46}, "272.000000,46.000000\n"},
        {Left, 1, SDLK_SPACE, {Left, 1, 16}, "16.000000,78.000000\n"},
        {Left, 4, SDLK_SPACE, {Left, 4, 16}, "16.000000,174.000000\n"},
        {Right, 8, SDLK_RETURN, {Right, 8, 304}, "304.000000,302.000000\n"},
        {Bottom, 5, SDLK_SPACE, {Bottom, 5, 334}, "176.000000,334.000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        SetUp();
        m.ui.aimSide = c.side;
        m.ui.aimLane = c.lane;
        m.ui.aimMarkerShown = 1;
        m.ui.hoverRow = 3;  // a release clears the aim
        EXPECT_EQ(press({c.key}), c.trace);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], c.shot);
        EXPECT_EQ(m.ui.hoverRow, -1);
        EXPECT_EQ(m.ui.hoverCol, -1);
        EXPECT_EQ(m.ui.aimMarkerShown, 1);  // ready for the next shot
    }
}

TEST_F(KeyboardTest, MarkerStartsAtTheLastLaneAimedAndTheFirstKeyShootsNothing)
{
    // A mouse aim on the right edge, row 6, then released off the board.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.x = 460;  // logical 306
    down.button.y = 340;  // logical 226
    handle(down);
    EXPECT_EQ(m.ui.hoverRow, 6);
    press({SDLK_SPACE});
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(m.ui.aimSide, Right);
    EXPECT_EQ(m.ui.aimLane, 6);
    EXPECT_EQ(m.ui.hoverRow, 6);
    EXPECT_EQ(m.ui.holdFrames, 0);  // lights after the same hold as a press

    // A press of the mouse hands the aim back to it.
    handle(down);
    EXPECT_EQ(m.ui.aimMarkerShown, 0);

    // Aiming on other screens leaves the marker's lane alone.
    m.game.screen = Menu;
    down.button.x = 15;   // logical 10: a side zone
    down.button.y = 100;
    handle(down);
    EXPECT_EQ(m.ui.aimSide, Right);
    EXPECT_EQ(m.ui.aimLane, 6);
}

TEST_F(KeyboardTest, BoardKeysDoNothingWhileAShotRuns)
{
    m.ui.aimMarkerShown = 1;
    m.ui.aimSide = Left;
    m.ui.aimLane = 2;
    m.game.busy = 5;
    m.ui.hoverRow = 2;
    EXPECT_EQ(press({SDLK_RIGHT, SDLK_DOWN, SDLK_SPACE, SDLK_RETURN, SDLK_p}), "");
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(m.ui.aimSide, Left);
    EXPECT_EQ(m.ui.aimLane, 2);
    EXPECT_EQ(m.ui.hoverRow, 2);
    EXPECT_EQ(m.game.screen, Playing);
}

TEST_F(KeyboardTest, HeldKeysRepeatTheAimButNeverAShot)
{
    m.ui.aimMarkerShown = 1;
    handle(keyEvent(SDLK_RIGHT, KMOD_NONE, 1));
    EXPECT_EQ(m.ui.aimLane, 2);
    handle(keyEvent(SDLK_SPACE, KMOD_NONE, 1));
    EXPECT_TRUE(shots.empty());
}

// Screens other than play: each key lands where its click would.
TEST_F(KeyboardTest, ScreenKeysActAsTheirClicks)
{
    const struct {
        const char* what;
        ScreenState screen;
        GameMode mode;
        int32_t page;
        SDL_Keycode key;
        ScreenState screenAfter;
        GameMode modeAfter;
        int32_t pageAfter;
    } cases[] = {
        {"P pauses", Playing, Normal, 0, SDLK_p, Menu, Normal, 0},
        {"N starts NORMAL", Menu, NoGame, 0, SDLK_n, Playing, Normal, 0},
        {"H starts HARD over a game", Menu, Normal, 0, SDLK_h, Playing, Hard, 0},
        {"T starts TIMED", Menu, NoGame, 0, SDLK_t, Playing, Timed, 0},
        {"D opens the day's page", Menu, NoGame, 0, SDLK_d, DailyPage, NoGame, 0},
        {"R resumes", Menu, Hard, 0, SDLK_r, Playing, Hard, 0},
        {"Space resumes", Menu, Timed, 0, SDLK_SPACE, Playing, Timed, 0},
        {"Return resumes", Menu, Normal, 0, SDLK_RETURN, Playing, Normal, 0},
        {"R without a game does nothing", Menu, NoGame, 0, SDLK_r, Menu, NoGame, 0},
        {"Return without a game does nothing", Menu, NoGame, 0, SDLK_RETURN, Menu, NoGame, 0},
        {"S opens the tables", Menu, NoGame, 2, SDLK_s, Scores, NoGame, 2},
        {"F1 opens help at its first page", Menu, Normal, 2, SDLK_F1, Help, Normal, 0},
        {"other letters do nothing on the menu", Menu, NoGame, 0, SDLK_x, Menu, NoGame, 0},
        {"Left turns to the previous table", Scores, NoGame, 0, SDLK_LEFT, Scores, NoGame, 2},
        {"Right turns to the next table", Scores, NoGame, 2, SDLK_RIGHT, Scores, NoGame, 0},
        {"Backspace leaves the tables", Scores, NoGame, 1, SDLK_BACKSPACE, Menu, NoGame, 1},
        {"Right turns a help page", Help, NoGame, 3, SDLK_RIGHT, Help, NoGame, 4},
        {"Right on the last page leaves help", Help, NoGame, kHelpPages - 1, SDLK_RIGHT, Menu, NoGame, kHelpPages},
        {"Left goes a help page back", Help, NoGame, 3, SDLK_LEFT, Help, NoGame, 2},
        {"Left stays on the first help page", Help, NoGame, 0, SDLK_LEFT, Help, NoGame, 0},
        {"Backspace closes help", Help, NoGame, 5, SDLK_BACKSPACE, Menu, NoGame, 5},
        {"Space after game over", GameOver, Normal, 0, SDLK_SPACE, NameEntry, Normal, 0},
        {"Return after game over", GameOver, Hard, 0, SDLK_RETURN, NameEntry, Hard, 0},
        {"other keys wait on game over", GameOver, Hard, 0, SDLK_n, GameOver, Hard, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        setActionHandler(nullptr);  // the real actions: games are dealt
        m.game.screen = c.screen;
        m.game.mode = c.mode;
        m.ui.pageIndex = c.page;
        press({c.key});
        EXPECT_EQ(m.game.screen, c.screenAfter);
        EXPECT_EQ(m.game.mode, c.modeAfter);
        EXPECT_EQ(m.ui.pageIndex, c.pageAfter);
        if (c.screen == Menu && c.screenAfter == Playing && c.mode != c.modeAfter) {
            EXPECT_EQ(m.game.blocksOnBoard, 64);  // a fresh game was dealt
            EXPECT_EQ(m.game.lastTick, 4242u);
        }
    }
}

// The arrows show and move the menu's focus frame; from then on Return
// chooses the framed button (as a click on its spot), while Space and R
// still resume.
TEST_F(KeyboardTest, ArrowsFrameAMenuButtonThatReturnThenChooses)
{
    const struct {
        const char* what;
        GameMode mode;
        std::vector<SDL_Keycode> keys;
        ScreenState screenAfter;
        GameMode modeAfter;
        const char* trace;
    } cases[] = {
        {"Return resumes before any arrow", Normal, {SDLK_RETURN}, Playing, Normal, "240.000000,250.000000\n"},
        {"an arrow only shows the frame", Normal, {SDLK_DOWN}, Menu, Normal, ""},
        {"then Return chooses RESUME", Normal, {SDLK_DOWN, SDLK_RETURN}, Playing, Normal,
         "240.000000,250.000000\n"},
        {"down to NORMAL and Return", Hard, {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, Playing, Normal,
         "80.000000,192.000000\n"},
        {"without a game the frame starts on NORMAL", NoGame, {SDLK_UP, SDLK_DOWN, SDLK_RETURN}, Playing, Hard,
         "80.000000,252.000000\n"},
        {"Space still resumes", Timed, {SDLK_DOWN, SDLK_DOWN, SDLK_SPACE}, Playing, Timed,
         "240.000000,250.000000\n"},
        {"R still resumes", Timed, {SDLK_DOWN, SDLK_DOWN, SDLK_r}, Playing, Timed, "240.000000,250.000000\n"},
        {"letters keep their buttons", NoGame, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_t}, Playing, Timed,
         "80.000000,304.000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        setActionHandler(nullptr);
        m.game.screen = Menu;
        m.game.mode = c.mode;
        EXPECT_EQ(press(c.keys), c.trace);
        EXPECT_EQ(m.game.screen, c.screenAfter);
        EXPECT_EQ(m.game.mode, c.modeAfter);
    }
}

TEST_F(KeyboardTest, ScreenKeysWaitWhileBusyLikeTheMouse)
{
    m.game.screen = Menu;
    m.game.busy = 3;
    press({SDLK_n, SDLK_r, SDLK_s});
    EXPECT_EQ(m.game.screen, Menu);
    EXPECT_EQ(m.game.mode, Normal);
}

TEST_F(KeyboardTest, NameEntryKeepsItsOwnKeys)
{
    m.game.screen = NameEntry;
    press({SDLK_n, SDLK_SPACE, SDLK_p, SDLK_LEFT, SDLK_F11, SDLK_BACKSPACE});
    handle(keyEvent(SDLK_RETURN, KMOD_LALT));  // fullscreen, not a confirm
    EXPECT_EQ(nameKeys, "+n+ +p<");
    handle(keyEvent(SDLK_RETURN));
    EXPECT_EQ(nameKeys, "+n+ +p<!");
}

// The board's name screen types the text a key makes (with Shift, a capital
// or a shifted sign) and never the key as well; the score tables' entry
// types the key alone, its letters lower-case, as it always has. Events in
// the order SDL sends them: a key, then its text.
TEST_F(KeyboardTest, TheBoardsNameTypesTextAndTheTablesEntryKeys)
{
    const struct {
        const char* what;
        ScreenState screen;
        std::vector<SDL_Event> events;
        const char* typed;
    } cases[] = {
        {"Shift and a", BoardName, {keyEvent(SDLK_LSHIFT), keyEvent(SDLK_a, KMOD_LSHIFT), textEvent("A")}, "+A"},
        {"Shift and 1", BoardName, {keyEvent(SDLK_1, KMOD_LSHIFT), textEvent("!")}, "+!"},
        {"space, m", BoardName, {keyEvent(SDLK_SPACE), textEvent(" "), keyEvent(SDLK_m), textEvent("m")}, "+ +m"},
        {"a held key", BoardName, {keyEvent(SDLK_b), textEvent("b"), keyEvent(SDLK_b, 0, 1), textEvent("b")}, "+b+b"},
        {"other letters left out whole", BoardName, {textEvent("\xC3\xA9"), textEvent("a\xE2\x82\xAC" "b")}, "+a+b"},
        {"Backspace, Return", BoardName, {keyEvent(SDLK_BACKSPACE), keyEvent(SDLK_RETURN)}, "<!"},
        {"the key alone on the tables' entry", NameEntry, {keyEvent(SDLK_a, KMOD_LSHIFT), textEvent("A")}, "+a"},
        {"no text on the tables' entry", NameEntry, {textEvent("x")}, ""},
        {"no text in play", Playing, {textEvent("n")}, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        m.game.screen = c.screen;
        for (const SDL_Event& e : c.events) handle(e);
        EXPECT_EQ(nameKeys, c.typed) << c.what;
    }

    // Y answers the board's question and opens the name screen: the y it
    // makes as text is no part of the name.
    SetUp();
    m.board.serverKnown = true;
    m.board.question = BoardQuestion::Post;
    m.game.screen = BoardAsk;
    for (const SDL_Event& e : {keyEvent(SDLK_y), textEvent("y"), keyEvent(SDLK_a, KMOD_LSHIFT), textEvent("A")}) {
        handle(e);
    }
    EXPECT_EQ(m.game.screen, BoardName);
    EXPECT_EQ(nameKeys, "+A");
}

TEST_F(KeyboardTest, FullscreenKeysNeverFireOrTypeWithoutAWindow)
{
    m.ui.aimMarkerShown = 1;
    handle(keyEvent(SDLK_RETURN, KMOD_RALT));
    handle(keyEvent(SDLK_F11));
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(m.game.screen, Playing);
}

// Left and Right turn the daily page's days as they turn the score pages:
// back to day 1, forward up to today and no further.
TEST_F(KeyboardTest, LeftAndRightTurnTheDailyPagesDays)
{
    q.now.unixSeconds = unixTimeOfDay(3) + 3600;
    m.dailyIntroSeen = true;  // past the first card, which takes no arrows
    m.game.screen = DailyPage;
    const struct {
        const char* keys;
        int32_t shown;
    } cases[] = {{"R", 3}, {"L", 2}, {"LLL", 1}, {"LLR", 2}};
    for (const auto& c : cases) {
        m.ui.dailyDay = 0;
        press(arrows(c.keys));
        EXPECT_EQ(shownDailyDay(m, m.ui.dailyDay), c.shown) << c.keys;
        EXPECT_EQ(m.game.screen, DailyPage);
    }
}

}  // namespace
