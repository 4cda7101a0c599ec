// Game controllers through the real loop: a pad attached in process through
// SDL's virtual joysticks, its buttons and stick set as a player would, and
// loopIteration turning them into the game's actions. No display is needed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/checkpoint.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/pad.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "midend/interface.h"
#include "game/state.h"
#include "persist/save.h"
#include "render/presentation.h"
#include "tests/support/test_screen.h"

namespace {

constexpr const char* kPadName = "Quarv test pad";

// One virtual pad: every controller button and axis, in SDL's order, so
// button i of the joystick is SDL_GameControllerButton i.
class VirtualPad {
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = kPadName;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        id_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }

    bool attached() const { return joystick_ != nullptr; }
    SDL_JoystickGUID guid() const { return SDL_JoystickGetGUID(joystick_); }

    void set(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
    void axis(int which, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, which, value); }

    void unplug()
    {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_JoystickID id_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// The loop's clock: SDL's ticks, which also stamp the pad's presses (their
// repeats count from there), and a wall clock the test sets.
int64_t wallClock = 0;
Now padClock() { return Now{SDL_GetTicks(), wallClock}; }

class PadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        char pattern[] = "/tmp/quarv-pad-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setSaveDirectory(dir_ + "/");
        wallClock = 0;
        cancelQuit();
        startCheckpoints(m);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        closePads();
        finishCheckpoints();
        setSaveDirectory("");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        SDL_Quit();
    }

    // A few loop iterations, as the game runs them: events, then the rules.
    void run(int iterations = 2)
    {
        LoopPlatform rulesOnly;
        rulesOnly.clock = padClock;
        for (int i = 0; i < iterations; ++i) loopIteration(m, p, rulesOnly);
    }

    // A press and release of one button; returns what the game printed.
    std::string tap(VirtualPad& pad, int button)
    {
        testing::internal::CaptureStdout();
        pad.set(button, true);
        run();
        pad.set(button, false);
        run();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // The shot's frames until the board rests again.
    void untilShotRests()
    {
        for (int i = 0; i < 400 && m.game.busy != 0; ++i) run(1);
    }

    std::string dir_;
    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
};

TEST_F(PadTest, AWholeGameWithThePadAlone)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    run();
    ASSERT_EQ(openPadCount(), 1);

    // Menu without a game: the focus starts on NORMAL; the first press
    // shows it, then it walks down and back, and A chooses.
    ASSERT_EQ(m.game.screen, Menu);
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_A), "");  // only shows the focus
    EXPECT_EQ(m.ui.menuFocusShown, 1);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(kMenuFocusOrder[menuFocusPlace(m)], Act::StartTimed);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);  // stays on the first
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_A), "80.000000,192.000000\n");
    ASSERT_EQ(m.game.screen, Playing);
    EXPECT_EQ(m.game.mode, Normal);

    // Aim: the cross shows the marker, then walks it; A fires from there.
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(m.ui.aimSide, Top);
    EXPECT_EQ(m.ui.aimLane, 3);
    const std::string shot = tap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(shot.substr(0, shot.find('\n') + 1), "112.000000,46.000000\n");
    EXPECT_NE(shot.find("f="), std::string::npos) << shot;  // the push was decided
    untilShotRests();
    EXPECT_EQ(m.game.busy, 0);

    // Start pauses, and on the menu, where the focus now starts on RESUME,
    // Start resumes; B pauses too.
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_START), "10.000000,466.000000\n");
    ASSERT_EQ(m.game.screen, Menu);
    EXPECT_EQ(kMenuFocusOrder[menuFocusPlace(m)], Act::Resume);
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_START), "240.000000,250.000000\n");
    EXPECT_EQ(m.game.screen, Playing);
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(m.game.screen, Menu);

    // Down past DAILY to SCORES; shoulders and the cross turn the tables, B goes back.
    for (int i = 0; i < 5; ++i) tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_A), "80.000000,382.000000\n");
    ASSERT_EQ(m.game.screen, Scores);
    const struct {
        int button;
        int32_t page;
    } pages[] = {{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 2},
                 {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 2},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1}};
    for (const auto& p : pages) {
        tap(pad, p.button);
        EXPECT_EQ(m.ui.pageIndex, p.page) << p.button;
    }
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(m.game.screen, Menu);

    // The game ends; A goes on to the name, which the picker spells.
    m.game.screen = GameOver;
    m.game.score = 4321;
    m.game.playerName = "Al";
    EXPECT_EQ(tap(pad, SDL_CONTROLLER_BUTTON_A), "160.000000,240.000000\n");
    ASSERT_EQ(m.game.screen, NameEntry);
    EXPECT_EQ(m.ui.nameOffer, 0);
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(m.game.nameLength, 0);
    const int up = SDL_CONTROLLER_BUTTON_DPAD_UP, down = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    const int keep = SDL_CONTROLLER_BUTTON_A, next = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    for (int button : {up, up, keep, down, next, down, down, keep, keep}) tap(pad, button);
    // b, then a, then back past a to the space and 9, kept twice.
    EXPECT_EQ(std::string(m.game.nameBuffer), "ba99");
    EXPECT_EQ(m.ui.nameOffer, '9');  // the next place starts there
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    const std::string table = tap(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(table.substr(0, table.find('\n')), "0: ba9 4321");
    EXPECT_EQ(m.game.screen, Menu);
    EXPECT_EQ(m.game.playerName, "ba9");
}

// A stick held past its dead zone acts as the cross held down: one step at
// once, then repeats while it stays there, none once it is back.
TEST_F(PadTest, TheStickAimsWithADeadZoneAndRepeats)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    run();
    m.game.screen = Playing;
    m.game.mode = Normal;
    m.ui.aimMarkerShown = 1;

    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 9000);  // inside the dead zone
    run();
    EXPECT_EQ(m.ui.aimLane, 1);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    run();
    EXPECT_EQ(m.ui.aimLane, 2);
    // Held for a second: several more steps, as a held key repeats.
    for (int i = 0; i < 50; ++i) {
        SDL_Delay(20);
        run(1);
    }
    EXPECT_GE(m.ui.aimLane, 4);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    run();
    const int32_t lane = m.ui.aimLane;
    const ShotSide side = m.ui.aimSide;
    SDL_Delay(600);
    run();
    EXPECT_EQ(m.ui.aimLane, lane);
    EXPECT_EQ(m.ui.aimSide, side);

    // Down the other axis; a stick easing back but still past the release
    // line stays held and takes no second step.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    run();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 12000);
    run();
    EXPECT_EQ(m.ui.aimLane, lane);  // along the top edge, down does not move
    EXPECT_EQ(m.ui.aimSide, side);
}

// Unplugged mid-game, the game plays on from the keyboard and the mouse;
// a pad plugged in then (or a second one) acts at once.
TEST_F(PadTest, PadsComeAndGoWhileTheGamePlaysOn)
{
    auto first = std::make_unique<VirtualPad>();
    VirtualPad second;
    ASSERT_TRUE(first->attached() && second.attached()) << SDL_GetError();
    run();
    EXPECT_EQ(openPadCount(), 2);
    m.game.screen = Playing;
    m.game.mode = Normal;

    tap(*first, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    tap(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // both pads act
    EXPECT_EQ(m.ui.aimSide, Left);
    first->set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);  // unplugged while held
    run();
    first.reset();
    run();
    EXPECT_EQ(openPadCount(), 1);
    const int32_t lane = m.ui.aimLane;
    SDL_Delay(600);  // the held button went with its pad: no repeats
    run();
    EXPECT_EQ(m.ui.aimLane, lane);
    EXPECT_EQ(m.game.screen, Playing);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 20), "16.000000,110.000000");
    untilShotRests();
    EXPECT_EQ(m.game.screen == Playing || m.game.screen == GameOver, true);

    VirtualPad third;
    run();
    EXPECT_EQ(openPadCount(), 2);
    tap(third, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(m.game.screen, Menu);
}

// A mapping the player sets in SDL_GAMECONTROLLERCONFIG decides which of
// the pad's buttons is A: here the second one.
TEST_F(PadTest, ThePlayersMappingIsHonoured)
{
    char guid[64];
    {
        VirtualPad probe;
        ASSERT_TRUE(probe.attached()) << SDL_GetError();
        SDL_JoystickGetGUIDString(probe.guid(), guid, sizeof guid);
    }
    SDL_Quit();
    // Mappings name a device without the check sum of its name (the GUID's
    // second 16 bits), as the published mapping lists do.
    std::memcpy(guid + 4, "0000", 4);
    const std::string mapping = std::string(guid) + "," + kPadName + ",a:b1,b:b0,start:b6,platform:Linux,";
    ::setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ::unsetenv("SDL_GAMECONTROLLERCONFIG");
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    run();
    m.game.screen = GameOver;
    m.game.mode = Normal;
    tap(pad, 0);  // B by the player's mapping: nothing on this screen
    EXPECT_EQ(m.game.screen, GameOver);
    tap(pad, 1);
    EXPECT_EQ(m.game.screen, NameEntry);
}

// A held button's repeats count from the time its press is handed in,
// never from the clock: the first 400 ms after it, then every 110 ms, a
// late ask catching up with one. Times far from SDL's own ticks, and one
// across the wrap of its 32-bit count.
TEST(PadRepeatsTest, CountFromThePressesOwnTime)
{
    struct Ask {
        uint32_t after;  // ms after the press
        size_t repeats;
    };
    const struct {
        const char* name;
        uint32_t pressedAt;
        bool stick;
        std::vector<Ask> asks;
    } cases[] = {
        {"button: first repeat, then the next", 100000000u, false, {{0, 0}, {399, 0}, {400, 1}, {509, 0}, {510, 1}}},
        {"stick push: the same", 100000000u, true, {{399, 0}, {400, 1}, {509, 0}, {510, 1}}},
        {"a late ask catches up with one", 100000000u, false, {{2000, 1}, {2109, 0}, {2110, 1}}},
        {"across the wrap", 0xffffff00u, false, {{255, 0}, {399, 0}, {400, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closePads();
        SDL_Event press{};
        if (c.stick) {
            press.type = SDL_CONTROLLERAXISMOTION;
            press.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
            press.caxis.value = 30000;
        } else {
            press.type = SDL_CONTROLLERBUTTONDOWN;
            press.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        }
        EXPECT_EQ(handlePadEvent(press, c.pressedAt), SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        for (const Ask& ask : c.asks) {
            EXPECT_EQ(padRepeatsDue(c.pressedAt + ask.after).size(), ask.repeats) << ask.after;
        }
    }
    // Let go: nothing is due any more.
    closePads();
    SDL_Event down{};
    down.type = SDL_CONTROLLERBUTTONDOWN;
    down.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    handlePadEvent(down, 5000);
    SDL_Event up = down;
    up.type = SDL_CONTROLLERBUTTONUP;
    EXPECT_EQ(handlePadEvent(up, 5100), kNoPress);
    EXPECT_TRUE(padRepeatsDue(9000).empty());
    closePads();
}

// The cross and the shoulder buttons turn the daily page's days, as they
// turn the score pages.
TEST_F(PadTest, TheCrossAndShouldersTurnTheDailyPagesDays)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    run();
    wallClock = unixTimeOfDay(17) + 3600;
    m.dailyIntroSeen = true;  // past the first card, which takes no arrows
    m.game.screen = DailyPage;
    const struct {
        int button;
        int32_t shown;
    } steps[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 16}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 15},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 16}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 17},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 17},  // no day after today
    };
    for (const auto& s : steps) {
        tap(pad, s.button);
        EXPECT_EQ(shownDailyDay(m, m.ui.dailyDay), s.shown) << s.button;
    }
    EXPECT_EQ(m.game.screen, DailyPage);
}

}  // namespace
