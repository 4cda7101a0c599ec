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
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/checkpoint.h"
#include "app/frame.h"
#include "app/loop.h"
#include "app/load_assets.h"
#include "game/board.h"
#include "game/clock.h"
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
#include "window_size.h"

namespace {

uint32_t fakeTicks = 0;
uint32_t readFakeTicks() { return fakeTicks; }

// The loaded pictures and fonts, kept aside while the game state is reset.
struct Assets {
    Font font, smallFont;
    std::unique_ptr<Texture> logo, help[kHelpPages], menuText, buttonText, buttons, background, gradient,
        particle, blocks[kBlockColors];
    std::vector<uint8_t> blockPixels[kBlockColors];  // what bursts are made of, held by the game

    void swapIn()
    {
        std::swap(font, presentation.font);
        std::swap(smallFont, presentation.smallFont);
        std::swap(logo, presentation.logoTexture);
        for (int i = 0; i < kHelpPages; ++i) std::swap(help[i], presentation.helpTextures[i]);
        std::swap(menuText, presentation.menuTextTexture);
        std::swap(buttonText, presentation.buttonTextTexture);
        std::swap(buttons, presentation.buttonsTexture);
        std::swap(background, presentation.backgroundTexture);
        std::swap(gradient, presentation.gradientTexture);
        std::swap(particle, presentation.particleTexture);
        for (int i = 0; i < kBlockColors; ++i) std::swap(blocks[i], presentation.colorTextures[i]);
        for (int i = 0; i < kBlockColors; ++i) std::swap(blockPixels[i], gameState.blockPixels[i]);
    }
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
        resetGameState();
        resetInterfaceState();
        resetPresentation();
        setDataDirectory(QUARV_DATA_DIR "/");
        setFrameGlState();
        loadAssets();
        assets = new Assets;
        assets->swapIn();
    }

    static void TearDownTestSuite()
    {
        releaseHelpPages();
        resetGameState();
        resetInterfaceState();
        resetPresentation();
        delete assets;
        assets = nullptr;
        artworkInState = false;
        setTickSource(nullptr);
        setReplaySavings(true);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // A fresh state that holds the artwork.
    static void freshState()
    {
        // The artwork waits aside while the state is rebuilt.
        if (artworkInState) assets->swapIn();
        resetGameState();
        resetInterfaceState();
        resetPresentation();
        assets->swapIn();
        artworkInState = true;
        ASSERT_TRUE(presentation.buttonsTexture && presentation.colorTextures[0] && !presentation.font.glyphs.empty());
        buildBurstTables();
        buildGaugeStrip();
        setTickSource(readFakeTicks);
        fakeTicks = 5000;
        gameState.lastTick = fakeTicks;
    }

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
};

// Every picture the overlays draw, help pages included.
template <typename Visit>
void forEachPicture(Visit visit)
{
    Presentation& p = presentation;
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

// One tick as `gated` asks: the savings, or the reference that draws every
// picture whole (as if nothing were known of where it shows or whether it
// hides what lies beneath) and replays every command in full.
bool tickDrawnAs(bool gated)
{
    setReplaySavings(gated);
    if (gated) return tickAndDrawIfChanged(recordingSteps);
    // Uploaded first, as the tick would, so that its flags can be hidden too.
    if (gameState.screen == Help) showHelpPage(interfaceState.pageIndex);
    std::vector<std::pair<Texture*, std::pair<bool, bool>>> known;
    forEachPicture([&](Texture& t) {
        known.push_back({&t, {t.covered, t.opaque}});
        t.covered = false;
        t.opaque = false;
    });
    const bool drawn = tickAndDrawIfChanged(recordingSteps);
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
void randomMoment(std::mt19937& gen, ScreenState screen)
{
    GameState& gs = gameState;
    gs.mode = static_cast<GameMode>(1 + gen() % 3);
    newGame(gameState);
    gs.screen = screen;
    gs.score = static_cast<int32_t>(gen() % 50000);
    gs.bestScore[gs.mode - 1] = gen() % 2 ? gs.score : gs.score + 10;
    gs.cleared = static_cast<int32_t>(gen() % 60);
    gs.timeLeft = static_cast<int32_t>(gen() % 30000);
    interfaceState.pageIndex = static_cast<int32_t>(gen() % (screen == Help ? kHelpPages : kScoreTables));
    for (int table = 0; table < kScoreTables; ++table) {
        const int filled = static_cast<int>(gen() % (kTablePlaces + 1));
        for (int place = 0; place < kTablePlaces; ++place) {
            gs.highScores[table][place].name = "Player " + std::to_string(place);
            gs.highScores[table][place].score = place < filled ? 9000 - 700 * place : -1;
        }
    }
    std::snprintf(gs.nameBuffer, sizeof gs.nameBuffer, "Name%u", static_cast<unsigned>(gen() % 100));
    if (gen() % 3 == 0) gs.blocksOnBoard = 0;  // a completed game's texts
    if (screen == GameOver && gen() % 2) spawnBurst(gameState, gameState.random, 0.2f, 0.9f, 0.3f, 10.0f, -20.0f);
}

// Input between frames: aim, hold, let go, fire, turn pages, type, leave.
void randomInput(std::mt19937& gen)
{
    GameState& gs = gameState;
    switch (gen() % 16) {
    case 0: interfaceState.hoverRow = static_cast<int32_t>(gen() % 10); interfaceState.hoverCol = -1; interfaceState.holdFrames = 0; break;
    case 1: interfaceState.hoverCol = static_cast<int32_t>(gen() % 10); interfaceState.hoverRow = -1; interfaceState.holdFrames = 0; break;
    case 2: interfaceState.hoverRow = -1; interfaceState.hoverCol = -1; break;
    case 3:
        if (gs.screen == Playing && gs.busy == 0) {
            shootBlock(gameState, static_cast<ShotSide>(gen() % 4), 1 + static_cast<int32_t>(gen() % 8),
                       static_cast<int32_t>(gen() % 300), liveEffects(m));
        }
        break;
    case 4: interfaceState.pageIndex = static_cast<int32_t>(gen() % (gs.screen == Help ? kHelpPages : kScoreTables)); break;
    case 5: gs.nameBuffer[1] = static_cast<char>('a' + gen() % 26); break;
    default: break;
    }
}

struct Run {
    std::vector<uint64_t> pictures;  // what the screen shows after each frame
    int drawn = 0;
    int32_t score = 0;
    int nextRandom = 0;
};

// Frames from one moment: `gated` skips still frames and draws overlays the
// cheap way; otherwise every frame is drawn in full, the reference.
Run runFrames(unsigned seed, ScreenState screen, bool gated, uint64_t (*picture)(), void (*fresh)())
{
    Run run;
    fresh();
    std::mt19937 gen(seed);
    gameState.random.reseed(seed);
    randomMoment(gen, screen);
    requestRedraw();
    for (int i = 0; i < 24; ++i) {
        if (i > 0) randomInput(gen);
        if (!gated) requestRedraw();
        if (tickDrawnAs(gated)) ++run.drawn;
        fakeTicks += 17;
        run.pictures.push_back(picture());
    }
    run.score = gameState.score;
    run.nextRandom = gameState.random.next();
    return run;
}

void compareRuns(unsigned seed, ScreenState screen, uint64_t (*picture)(), void (*fresh)(), int* skipped)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " screen " + std::to_string(screen));
    const Run full = runFrames(seed, screen, false, picture, fresh);
    const Run gated = runFrames(seed, screen, true, picture, fresh);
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
        compareRuns(110 + screen, screen, picture, freshState, &skipped);
    }
    // Still screens, where most frames are skipped, once more.
    for (ScreenState screen : {Playing, GameOver}) compareRuns(120 + screen, screen, picture, freshState, &skipped);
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
            gameState.random.reseed(7);
            gameState.mode = Normal;
            newGame(gameState);
            gameState.screen = screen;
            for (int i = 0; i < 8; ++i) {
                requestRedraw();
                tickDrawnAs(gated);
                fakeTicks += 17;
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
    gameState.mode = Normal;
    newGame(gameState);
    gameState.screen = Help;
    for (int page : {0, 5, 5, 7}) {
        interfaceState.pageIndex = page;
        tickAndDrawIfChanged(recordingSteps);
        for (int i = 0; i < kHelpPages; ++i) EXPECT_EQ(presentation.helpTextures[i] != nullptr, i == page) << page;
        EXPECT_TRUE(presentation.helpTextures[page]->opaque);   // so nothing under it is drawn
        EXPECT_TRUE(presentation.helpTextures[page]->pixels.empty());  // GL holds it
    }
}

TEST_F(RedrawPixelsTest, OverlaysDrawThePlayScreenOnlyWhenItChanged)
{
    freshState();
    gameState.mode = Normal;
    newGame(gameState);
    gameState.screen = Menu;
    setReplaySavings(true);
    // `composite`: the layers over the background come from their composite,
    // which is built once they stayed the same for a frame over the kept
    // play screen and the filtered background.
    const struct {
        const char* what;
        void (*change)();
        bool drawn;
        bool composite;
    } steps[] = {
        {"first menu frame", [] {}, true, false},
        {"the next", [] {}, false, false},
        {"and the next: composited", [] {}, false, false},
        {"a block changed under the menu", [] { gameState.board[2][2].color = 0; }, true, false},
        {"then still", [] {}, false, true},
        {"to the score tables, over the same play screen", [] { gameState.screen = Scores; }, false, false},
        {"an opaque help page covers it", [] { gameState.screen = Help; }, false, false},
        {"back on the menu", [] { gameState.screen = Menu; }, false, true},
        {"the score changed under it", [] { gameState.score += 10; }, true, false},
        {"then still again", [] {}, false, true},
    };
    for (const auto& step : steps) {
        step.change();
        ASSERT_TRUE(tickAndDrawIfChanged(recordingSteps)) << step.what;  // the backdrop fades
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
    gameState.mode = Normal;
    newGame(gameState);
    gameState.screen = NameEntry;
    presentation.tintTo = 2;  // a fade between two colours: every frame differs
    presentation.tintFrom = 5;
    setReplaySavings(true);
    // A letter typed every frame: no composite is worth building.
    for (int i = 0; i < 6; ++i) {
        gameState.nameBuffer[0] = static_cast<char>('A' + i);
        gameState.nameBuffer[1] = '\0';
        ASSERT_TRUE(tickAndDrawIfChanged(recordingSteps));
        EXPECT_FALSE(replayReport().layersFromComposite) << i;
    }
    // Once the name stays, the first frame that repeats it builds the
    // composite and the next ones use it.
    const bool expected[] = {false, true, true};
    for (bool composite : expected) {
        ASSERT_TRUE(tickAndDrawIfChanged(recordingSteps));
        EXPECT_EQ(replayReport().layersFromComposite, composite) << &composite - expected;
    }
}

// A picture that never changes.
void recordStillPicture() { recordColor(1.0f, 1.0f, 1.0f, 1.0f); }

TEST_F(RedrawPixelsTest, WindowEventsDrawTheNextFrameAgain)
{
    freshState();
    gameState.mode = Normal;
    newGame(gameState);
    gameState.screen = Playing;
    resetCheckpoints();  // no screen change, so no checkpoint is written
    const RecordingSteps still = {recordStillPicture, nullptr, nullptr, nullptr, nullptr,
                                nullptr,            nullptr, nullptr, nullptr};
    LoopPlatform platform;
    platform.drawing = &still;
    // One still frame: drawn once, then left alone.
    auto quietFrame = [&] {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        const uint64_t before = replayReport().frames;
        loopIteration(platform);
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
        loopIteration(platform);
        EXPECT_EQ(replayReport().frames, before + 1) << int(what);
        EXPECT_FALSE(quietFrame()) << int(what);
    }
    resetQuit();
}

TEST_F(RedrawPixelsTest, TheSameBetweenBlackBarsOfAnOddWindow)
{
    // The cut-out parts and the kept play screen follow the letterbox.
    ASSERT_TRUE(resizeWindowAndWait(window, 701, 613));
    int skipped = 0;
    for (ScreenState screen : {Playing, Menu, Help}) {
        compareRuns(40 + screen, screen, picture, freshState, &skipped);
    }
    ASSERT_TRUE(resizeWindowAndWait(window, 480, 720));
}

}  // namespace
