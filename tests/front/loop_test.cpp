// The loop iteration driven with synthesized events, the save at quit, and
// the GL state the real start-up leaves behind. Needs a display (Xvfb).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/checkpoint.h"
#include "app/loop.h"
#include "app/startup.h"
#include "app/load_assets.h"
#include "game/board.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "game/state.h"
#include "persist/save.h"
#include "persist/save_format.h"
#include "render/presentation.h"
#include "render/viewport.h"
#include "tests/support/test_screen.h"

namespace {

int fileSyncs = 0;

int countingFsync(int fd)
{
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ++fileSyncs;
    return ::fsync(fd);
}
ssize_t plainPwrite(int fd, const void* data, size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}
const SaveDiskCalls counting = {plainPwrite, countingFsync};

// The loop's clock: the time stands still unless a test moves it.
Now clockNow;
Now readClock() { return clockNow; }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void push(const SDL_Event& event)
{
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void pushKey(SDL_Keycode code)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    push(e);
}

void pushQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
}

// A press and release at window pixel (x, y) of the 480 x 720 window.
void pushClick(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
}

class LoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("loop test", 0, 0, 480, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    void SetUp() override
    {
        ASSERT_NE(context_, nullptr);
        char pattern[] = "/tmp/quarv-loop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setSaveDirectory(dir_ + "/");
        clockNow = Now{};
        platform.clock = readClock;
        cancelQuit();
        windowViewport() = letterbox(480, 720);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        fileSyncs = 0;
        setSaveDiskCalls(&counting);
    }
    void TearDown() override
    {
        finishCheckpoints();
        setSaveDiskCalls(nullptr);
        setSaveDirectory("");
        cancelQuit();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Runs iterations the way the desktop does until one reports the quit
    // (at most a few), then saves as at quit; returns what was printed.
    std::string runUntilQuit()
    {
        testing::internal::CaptureStdout();
        for (int i = 0; i < 5 && loopIteration(m, p, platform); ++i) {
        }
        EXPECT_TRUE(quitRequested());
        saveAtQuit(m);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    std::string savePath() const { return dir_ + "/hiscore.dat"; }

    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
    LoopPlatform platform;  // no window, not drawn, on the test's clock
    std::string dir_;
    static SDL_Window* window_;
    static SDL_GLContext context_;
};

SDL_Window* LoopTest::window_ = nullptr;
SDL_GLContext LoopTest::context_ = nullptr;

// A late wake-up catches up with the frames it owes (the game keeps its
// speed on a loaded machine), at most a few; a quit ends the wake-up there.
TEST_F(LoopTest, OwedFramesRunInOneWakeUpAndStopAtAQuit)
{
    m.game.screen = Menu;
    m.ui.hoverRow = 3;  // an aimed lane: every frame counts it
    const struct {
        double elapsedMs;
        bool quit;
        int frames;
    } cases[] = {{16.0, false, 0}, {18.0, false, 1}, {3 * 17.0, false, 3}, {500.0, false, 4}, {51.0, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        FramePace pace;
        m.ui.holdFrames = 0;
        if (c.quit) pushQuit();
        testing::internal::CaptureStdout();
        EXPECT_EQ(runOwedFrames(m, p, pace, c.elapsedMs, platform), c.frames);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.ui.holdFrames, c.frames);
        EXPECT_EQ(quitRequested(), c.quit);
        cancelQuit();
    }
}

// Both platforms' pace: the first wake-up after the start runs a frame at
// once, and each later one the frames owed since the one before.
TEST_F(LoopTest, PacedLoopStartsWithAFrameAndCountsFromTheLastWakeUp)
{
    m.game.screen = Menu;
    m.ui.hoverRow = 3;  // an aimed lane: every frame counts it
    const struct {
        double atMs;
        int frames;
    } wakes[] = {{1000.0, 1}, {1016.0, 0}, {1018.0, 1}, {1034.0, 1}, {1600.0, 4}};
    PacedLoop loop;
    loop.start(m, p, platform, 1000.0);
    testing::internal::CaptureStdout();
    for (const auto& w : wakes) {
        m.ui.holdFrames = 0;
        EXPECT_EQ(loop.wake(w.atMs), w.frames) << w.atMs;
        EXPECT_EQ(m.ui.holdFrames, w.frames) << w.atMs;
    }
    testing::internal::GetCapturedStdout();
    // 566 ms owed at 1600: four frames run, the other 29 are dropped and
    // 5 ms carried.
    EXPECT_EQ(loop.msUntilNextFrame(), 12);
}

TEST_F(LoopTest, ClickQueuedBehindAQuitIsStillHandled)
{
    m.game.screen = Menu;
    startCheckpoints(m);
    pushQuit();
    pushClick(120, 285);  // the NORMAL row of the menu
    runUntilQuit();
    EXPECT_EQ(m.game.screen, Playing);
    EXPECT_EQ(m.game.mode, Normal);
    // The game that click started is what the file keeps.
    EXPECT_EQ(readFile(savePath()), writeSaveText(m.game, regularRules(m)));
}

TEST_F(LoopTest, SaveAtQuitIsWrittenOnce)
{
    m.game.screen = Menu;
    startCheckpoints(m);
    // Escape and the window's close both arrive: one quit, one save.
    pushKey(SDLK_ESCAPE);
    pushQuit();
    const std::string printed = runUntilQuit();
    EXPECT_EQ(printed.find("HISCORE NO SAVE"), std::string::npos);
    EXPECT_EQ(fileSyncs, 1);
    EXPECT_EQ(readFile(savePath()), writeSaveText(m.game, regularRules(m)));
}

TEST_F(LoopTest, SaveAtQuitThatFailsSaysSo)
{
    m.game.screen = Menu;
    startCheckpoints(m);
    setSaveDirectory(dir_ + "/missing/");
    pushQuit();
    EXPECT_EQ(runUntilQuit(), "HISCORE NO SAVE");
}

TEST_F(LoopTest, EscapeOnNameEntryQuitsWithoutTyping)
{
    m.game.mode = Normal;
    m.game.screen = NameEntry;
    std::strcpy(m.game.nameBuffer, "Ada");
    m.game.nameLength = 3;
    startCheckpoints(m);
    pushKey(SDLK_ESCAPE);
    pushKey('b');  // handled after the Escape, in the same frame
    runUntilQuit();
    EXPECT_STREQ(m.game.nameBuffer, "Adab");
    EXPECT_EQ(m.game.nameLength, 4);
    EXPECT_EQ(m.game.screen, NameEntry);
}

// The TIMED clock runs between shots: its time reaches the file about every
// second of play, so that a crash hands back at most that much. Other games,
// and a clock stopped on the menu, write nothing.
TEST_F(LoopTest, TimedClockReachesTheFileEverySecond)
{
    const struct {
        const char* name;
        GameMode mode;
        ScreenState screen;
        bool written;
    } cases[] = {
        {"TIMED, playing", Timed, Playing, true},
        {"NORMAL, playing", Normal, Playing, false},
        {"TIMED, paused on the menu", Timed, Menu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(savePath());
        m = *std::make_unique<Midend>();  // fresh, and built on the heap: it is big
        m.game.mode = c.mode;
        m.game.random.reseed(9);
        newGame(m.game);
        m.game.timeLeft = 30000;
        m.game.screen = c.screen;
        clockNow.ticks = 5000;
        m.game.lastTick = clockNow.ticks;
        startCheckpoints(m);
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 25; ++frame) {
            clockNow.ticks += 100;
            loopIteration(m, p, platform);
        }
        testing::internal::GetCapturedStdout();
        const int32_t clock = m.game.timeLeft;
        if (!c.written) {
            finishCheckpoints();
            EXPECT_FALSE(std::filesystem::exists(savePath()));
            continue;
        }
        EXPECT_EQ(clock, 27500);
        // The writer thread writes the newest checkpoint soon.
        int32_t saved = -1;
        for (int wait = 0; wait < 100; ++wait) {
            std::istringstream lines(readFile(savePath()));
            std::string line;
            for (int n = 1; n <= 122 && std::getline(lines, line); ++n) {
            }
            saved = line.empty() ? -1 : std::atoi(line.c_str());
            if (saved >= clock && saved - clock <= 1000) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_GE(saved, clock);
        EXPECT_LE(saved - clock, 1000);
        finishCheckpoints();
    }
}

// The start-up the game runs, on a real context: the fixed state every
// drawing step relies on.
TEST_F(LoopTest, StartupLeavesTheFixedGlState)
{
    setDataDirectory(std::string(QUARV_DATA_DIR) + "/");
    testing::internal::CaptureStdout();
    restoreGameAndAssets(m, p);
    finishCheckpoints();
    const std::string printed = testing::internal::GetCapturedStdout();
    setDataDirectory("");
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // glOrtho(-160, 160, 260, -220, -128, 128): y grows downwards, the
    // board's centre at the origin.
    const GLfloat expected[16] = {2.0f / 320, 0, 0, 0, 0, 2.0f / -480, 0, 0, 0, 0, -2.0f / 256, 0,
                                  0, 40.0f / 480, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-6) << i;

    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint alphaFunc = 0;
    GLfloat alphaRef = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    EXPECT_EQ(alphaFunc, GL_GREATER);
    EXPECT_NEAR(alphaRef, 0.01f, 1e-3);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
