// Frames that are not drawn, and overlays drawn the cheap way, against the
// full drawing of every frame: the real artwork in a real window, the
// pictures read back pixel for pixel.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/checkpoint.h"
#include "app/frame.h"
#include "app/loop.h"
#include "app/load_assets.h"
#include "game/board.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "game/particles.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/gauge.h"
#include "render/presentation.h"
#include "render/replay.h"
#include "render/screens.h"
#include "tests/support/test_screen.h"
#include "window_size.h"

namespace {

// The loaded pictures and fonts, kept aside while the state is rebuilt.
struct Assets {
    Font font, smallFont;
    std::unique_ptr<Texture> logo, help[kHelpPages], menuText, buttonText, buttons, background, gradient,
        particle, blocks[kBlockColors];
    std::vector<uint8_t> blockPixels[kBlockColors];  // what bursts are made of, copied into each game

    // Swaps the pictures and fonts with a presentation's.
    void swapIn(Presentation& p)
    {
        std::swap(font, p.font);
        std::swap(smallFont, p.smallFont);
        std::swap(logo, p.logoTexture);
        for (int i = 0; i < kHelpPages; ++i) std::swap(help[i], p.helpTextures[i]);
        std::swap(menuText, p.menuTextTexture);
        std::swap(buttonText, p.buttonTextTexture);
        std::swap(buttons, p.buttonsTexture);
        std::swap(background, p.backgroundTexture);
        std::swap(gradient, p.gradientTexture);
        std::swap(particle, p.particleTexture);
        for (int i = 0; i < kBlockColors; ++i) std::swap(blocks[i], p.colorTextures[i]);
    }
};

// Every picture the overlays draw, help pages included.
template <typename Visit>
void forEachPicture(Presentation& p, Visit visit)
{
    for (std::unique_ptr<Texture>* t : {&p.logoTexture, &p.menuTextTexture, &p.buttonTextTexture, &p.buttonsTexture,
                                        &p.backgroundTexture, &p.gradientTexture, &p.particleTexture}) {
        if (*t) visit(**t);
    }
    for (std::unique_ptr<Texture>& t : p.helpTextures) {
        if (t) visit(*t);
    }
    for (std::unique_ptr<Texture>& t : p.colorTextures) {
        if (t) visit(*t);
    }
}

struct FrameRun {
    std::vector<uint64_t> pictures;  // what the screen shows after each frame
    int drawn = 0;
    int32_t score = 0;
    int nextRandom = 0;
};

class RedrawPixelsTest : public ::testing::Test {
protected:
    static SDL_Window* window;
    static SDL_GLContext context;
    static Assets* assets;
    static bool artworkInState;

    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        askForReplayBuffers();  // as the game's window does
        window = SDL_CreateWindow("Quarv redraw test", 0, 0, 480, 720,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        setDataDirectory(QUARV_DATA_DIR "/");
        setFrameGlState();
        TestScreen loaded;
        loadAssets(loaded.m.game, loaded.p);
        assets = new Assets;
        assets->swapIn(loaded.p);
        for (int i = 0; i < kBlockColors; ++i) assets->blockPixels[i] = std::move(loaded.m.game.blockPixels[i]);
    }

    static void TearDownTestSuite()
    {
        Presentation last;
        assets->swapIn(last);
        releaseHelpPages(last);
        delete assets;
        assets = nullptr;
        artworkInState = false;
        setReplaySavings(true);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // The artwork outlives each test's own presentation: it goes back aside.
    void TearDown() override
    {
        if (artworkInState) assets->swapIn(p);
        artworkInState = false;
    }

    // A fresh state that holds the artwork.
    void freshState()
    {
        // The artwork waits aside while the state is rebuilt.
        if (artworkInState) assets->swapIn(p);
        m = *std::make_unique<Midend>();  // built on the heap: it is big
        p = Presentation();
        assets->swapIn(p);
        artworkInState = true;
        ASSERT_TRUE(p.buttonsTexture && p.colorTextures[0] && !p.font.glyphs.empty());
        for (int i = 0; i < kBlockColors; ++i) m.game.blockPixels[i] = assets->blockPixels[i];
        buildBurstTables(m.game);
        buildGaugeStrip(p);
        q.now = Now{5000, 0};
        m.game.lastTick = q.now.ticks;
    }

    // One tick, drawn when its picture differs from the one on screen.
    bool drawIfChanged()
    {
        Effects ignored;
        return tickAndDrawIfChanged(m, p, q.now, recordingSteps, &ignored);
    }

    bool tickDrawnAs(bool gated);
    FrameRun runFrames(unsigned seed, ScreenState screen, bool gated);
    void compareRuns(unsigned seed, ScreenState screen, int* skipped);

    // A hash of every pixel of the back buffer: what the next swap shows.
    static uint64_t picture()
    {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i + 8 <= pixels.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, &pixels[i], 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
        return hash;
    }

    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
};

// One tick as `gated` asks: the savings, or the reference that draws every
// picture whole (as if nothing were known of where it shows or whether it
// hides what lies beneath) and replays every command in full.
bool RedrawPixelsTest::tickDrawnAs(bool gated)
{
    setReplaySavings(gated);
    if (gated) return drawIfChanged();
    // Uploaded first, as the tick would, so that its flags can be hidden too.
    if (m.game.screen == Help) showHelpPage(p, m.ui.pageIndex);
    std::vector<std::pair<Texture*, std::pair<bool, bool>>> known;
    forEachPicture(p, [&](Texture& t) {
        known.push_back({&t, {t.covered, t.opaque}});
        t.covered = false;
        t.opaque = false;
    });
    const bool drawn = drawIfChanged();
    for (const auto& k : known) {
        k.first->covered = k.second.first;
        k.first->opaque = k.second.second;
    }
    return drawn;
}

SDL_Window* RedrawPixelsTest::window = nullptr;
SDL_GLContext RedrawPixelsTest::context = nullptr;
Assets* RedrawPixelsTest::assets = nullptr;
bool RedrawPixelsTest::artworkInState = false;

// A random moment of a game on the given screen.
void randomMoment(Midend& m, std::mt19937& gen, ScreenState screen)
{
    GameState& gs = m.game;
    gs.mode = static_cast<GameMode>(1 + gen() % 3);
    newGame(m.game);
    gs.screen = screen;
    gs.score = static_cast<int32_t>(gen() % 50000);
    gs.bestScore[gs.mode - 1] = gen() % 2 ? gs.score : gs.score + 10;
    gs.cleared = static_cast<int32_t>(gen() % 60);
    gs.timeLeft = static_cast<int32_t>(gen() % 30000);
    m.ui.pageIndex = static_cast<int32_t>(gen() % (screen == Help ? kHelpPages : kScoreTables));
    for (int table = 0; table < kScoreTables; ++table) {
        const int filled = static_cast<int>(gen() % (kTablePlaces + 1));
        for (int place = 0; place < kTablePlaces; ++place) {
            gs.highScores[table][place].name = "Player " + std::to_string(place);
            gs.highScores[table][place].score = place < filled ? 9000 - 700 * place : -1;
        }
    }
    std::snprintf(gs.nameBuffer, sizeof gs.nameBuffer, "Name%u", static_cast<unsigned>(gen() % 100));
    if (gen() % 3 == 0) gs.blocksOnBoard = 0;  // a completed game's texts
    if (screen == GameOver && gen() % 2) spawnBurst(m.game, m.game.random, 0.2f, 0.9f, 0.3f, 10.0f, -20.0f);
}

// Input between frames: aim, hold, let go, fire, turn pages, type, leave.
void randomInput(Midend& m, std::mt19937& gen)
{
    GameState& gs = m.game;
    switch (gen() % 16) {
    case 0: m.ui.hoverRow = static_cast<int32_t>(gen() % 10); m.ui.hoverCol = -1; m.ui.holdFrames = 0; break;
    case 1: m.ui.hoverCol = static_cast<int32_t>(gen() % 10); m.ui.hoverRow = -1; m.ui.holdFrames = 0; break;
    case 2: m.ui.hoverRow = -1; m.ui.hoverCol = -1; break;
    case 3:
        if (gs.screen == Playing && gs.busy == 0) {
            shootBlock(m.game, static_cast<ShotSide>(gen() % 4), 1 + static_cast<int32_t>(gen() % 8),
                       static_cast<int32_t>(gen() % 300), liveEffects(m));
        }
        break;
    case 4: m.ui.pageIndex = static_cast<int32_t>(gen() % (gs.screen == Help ? kHelpPages : kScoreTables)); break;
    case 5: gs.nameBuffer[1] = static_cast<char>('a' + gen() % 26); break;
    default: break;
    }
}

// Frames from one moment: `gated` skips still frames and draws overlays the
// cheap way; otherwise every frame is drawn in full, the reference.
FrameRun RedrawPixelsTest::runFrames(unsigned seed, ScreenState screen, bool gated)
{
    FrameRun run;
    freshState();
    std::mt19937 gen(seed);
    m.game.random.reseed(seed);
    randomMoment(m, gen, screen);
    requestRedraw();
    for (int i = 0; i < 24; ++i) {
        if (i > 0) randomInput(m, gen);
        if (!gated) requestRedraw();
        if (tickDrawnAs(gated)) ++run.drawn;
        q.now.ticks += 17;
        run.pictures.push_back(picture());
    }
    run.score = m.game.score;
    run.nextRandom = m.game.random.next();
    return run;
}

void RedrawPixelsTest::compareRuns(unsigned seed, ScreenState screen, int* skipped)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " screen " + std::to_string(screen));
    const FrameRun full = runFrames(seed, screen, false);
    const FrameRun gated = runFrames(seed, screen, true);
    ASSERT_EQ(full.pictures.size(), gated.pictures.size());
    for (size_t i = 0; i < full.pictures.size(); ++i) {
        ASSERT_EQ(full.pictures[i], gated.pictures[i]) << "frame " << i;
    }
    EXPECT_EQ(full.score, gated.score);
    EXPECT_EQ(full.nextRandom, gated.nextRandom);  // the backdrop draws from rand() too
    *skipped += full.drawn - gated.drawn;
}

TEST_F(RedrawPixelsTest, SkippedFramesAndCheapOverlaysShowWhatFullDrawingShows)
{
    int skipped = 0;
    for (ScreenState screen : {Playing, GameOver, Menu, NameEntry, Scores, Help}) {
        compareRuns(110 + screen, screen, &skipped);
    }
    // Still screens, where most frames are skipped, once more.
    for (ScreenState screen : {Playing, GameOver}) compareRuns(120 + screen, screen, &skipped);
    EXPECT_GT(skipped, 15);
}

// Still overlays: after a few frames the layers come from their composite,
// and beneath its opaque tiles nothing is drawn. The fading backdrop keeps
// every frame different, so each one is compared.
TEST_F(RedrawPixelsTest, CompositedOverlaysShowWhatFullDrawingShows)
{
    for (ScreenState screen : {Menu, Scores, NameEntry}) {
        SCOPED_TRACE(screen);
        std::vector<uint64_t> pictures[2];
        bool onlyWhereShowing = false;
        for (const bool gated : {false, true}) {
            freshState();
            m.game.random.reseed(7);
            m.game.mode = Normal;
            newGame(m.game);
            m.game.screen = screen;
            for (int i = 0; i < 8; ++i) {
                requestRedraw();
                tickDrawnAs(gated);
                q.now.ticks += 17;
                pictures[gated].push_back(picture());
            }
            if (gated) {
                EXPECT_TRUE(replayReport().layersFromComposite);
                onlyWhereShowing = replayReport().onlyWhereShowing;
            }
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        // The menu's buttons and logo cover whole tiles.
        if (screen == Menu) {
            EXPECT_TRUE(onlyWhereShowing);
        }
    }
}

TEST_F(RedrawPixelsTest, OneHelpPageAtATimeIsUploaded)
{
    freshState();
    m.game.mode = Normal;
    newGame(m.game);
    m.game.screen = Help;
    for (int page : {0, 5, 5, 7}) {
        m.ui.pageIndex = page;
        drawIfChanged();
        for (int i = 0; i < kHelpPages; ++i) EXPECT_EQ(p.helpTextures[i] != nullptr, i == page) << page;
        EXPECT_TRUE(p.helpTextures[page]->opaque);   // so nothing under it is drawn
        EXPECT_TRUE(p.helpTextures[page]->pixels.empty());  // GL holds it
    }
}

TEST_F(RedrawPixelsTest, OverlaysDrawThePlayScreenOnlyWhenItChanged)
{
    freshState();
    m.game.mode = Normal;
    newGame(m.game);
    m.game.screen = Menu;
    setReplaySavings(true);
    // `composite`: the layers over the background come from their composite,
    // which is built once they stayed the same for a frame over the kept
    // play screen and the filtered background.
    const struct {
        const char* what;
        void (*change)(Midend&);
        bool drawn;
        bool composite;
    } steps[] = {
        {"first menu frame", [](Midend&) {}, true, false},
        {"the next", [](Midend&) {}, false, false},
        {"and the next: composited", [](Midend&) {}, false, false},
        {"a block changed under the menu", [](Midend& m) { m.game.board[2][2].color = 0; }, true, false},
        {"then still", [](Midend&) {}, false, true},
        {"to the score tables, over the same play screen", [](Midend& m) { m.game.screen = Scores; }, false, false},
        {"an opaque help page covers it", [](Midend& m) { m.game.screen = Help; }, false, false},
        {"back on the menu", [](Midend& m) { m.game.screen = Menu; }, false, true},
        {"the score changed under it", [](Midend& m) { m.game.score += 10; }, true, false},
        {"then still again", [](Midend&) {}, false, true},
    };
    for (const auto& step : steps) {
        step.change(m);
        ASSERT_TRUE(drawIfChanged()) << step.what;  // the backdrop fades
        EXPECT_EQ(replayReport().playScreenDrawn, step.drawn) << step.what;
        EXPECT_EQ(replayReport().layersFromComposite, step.composite) << step.what;
    }
    // Mesa's software renderer rounds filtered texels to 8 bits, so the
    // background's filtered copy passes its check there.
    EXPECT_TRUE(replayReport().backgroundFromCopy);
}

TEST_F(RedrawPixelsTest, LayersThatChangeEveryFrameAreDrawnInFull)
{
    freshState();
    m.game.mode = Normal;
    newGame(m.game);
    m.game.screen = NameEntry;
    p.tintTo = 2;  // a fade between two colours: every frame differs
    p.tintFrom = 5;
    setReplaySavings(true);
    // A letter typed every frame: no composite is worth building.
    for (int i = 0; i < 6; ++i) {
        m.game.nameBuffer[0] = static_cast<char>('A' + i);
        m.game.nameBuffer[1] = '\0';
        ASSERT_TRUE(drawIfChanged());
        EXPECT_FALSE(replayReport().layersFromComposite) << i;
    }
    // Once the name stays, the first frame that repeats it builds the
    // composite and the next ones use it.
    const bool expected[] = {false, true, true};
    for (bool composite : expected) {
        ASSERT_TRUE(drawIfChanged());
        EXPECT_EQ(replayReport().layersFromComposite, composite) << &composite - expected;
    }
}

// A picture that never changes.
void recordStillPicture(const Scene&) { recordColor(1.0f, 1.0f, 1.0f, 1.0f); }

TEST_F(RedrawPixelsTest, WindowEventsDrawTheNextFrameAgain)
{
    freshState();
    m.game.mode = Normal;
    newGame(m.game);
    m.game.screen = Playing;
    startCheckpoints(m);  // no screen change, so no checkpoint is written
    const RecordingSteps still = {recordStillPicture, nullptr, nullptr, nullptr, nullptr,
                                nullptr,            nullptr, nullptr, nullptr};
    LoopPlatform platform;
    platform.drawing = &still;
    platform.clock = [] { return Now{5000, 0}; };
    // One still frame: drawn once, then left alone.
    auto quietFrame = [&] {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        const uint64_t before = replayReport().frames;
        loopIteration(m, p, platform);
        return replayReport().frames != before;
    };
    requestRedraw();
    EXPECT_TRUE(quietFrame());
    EXPECT_FALSE(quietFrame());
    for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESIZED,
                       SDL_WINDOWEVENT_RESTORED}) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = SDL_GetWindowID(window);
        event.window.data1 = 480;
        event.window.data2 = 720;
        SDL_PushEvent(&event);
        const uint64_t before = replayReport().frames;
        loopIteration(m, p, platform);
        EXPECT_EQ(replayReport().frames, before + 1) << int(what);
        EXPECT_FALSE(quietFrame()) << int(what);
    }
    cancelQuit();
}

TEST_F(RedrawPixelsTest, TheSameBetweenBlackBarsOfAnOddWindow)
{
    // The cut-out parts and the kept play screen follow the letterbox.
    ASSERT_TRUE(resizeWindowAndWait(m, window, 701, 613));
    int skipped = 0;
    for (ScreenState screen : {Playing, Menu, Help}) {
        compareRuns(40 + screen, screen, &skipped);
    }
    ASSERT_TRUE(resizeWindowAndWait(m, window, 480, 720));
}

}  // namespace
