// What recording a frame's display list and comparing it with the one on
// screen costs, against one frame of the bare program (bench/app_baseline_gl:
// clear, one full-screen picture, swap) in the same run. Recording runs
// every frame, drawn or not; the target is 5 % of the bare frame on the
// busiest screen. Run under X (tests/display/with_xvfb.sh): the bare frame
// and the artwork need a GL context.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/load_assets.h"
#include "game/board.h"
#include "midend/interface.h"
#include "midend/midend.h"
#include "game/particles.h"
#include "game/shot.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/presentation.h"
#include "render/replay.h"
#include "render/screen_layers.h"
#include "render/particles.h"
#include "render/scene.h"

namespace {

SDL_Window* window = nullptr;
double bareFrameMicros = 0.0;  // mean of the bare frame, once measured
// The bench's running Quarv, made with the window and given the artwork,
// as the program owns its own; on the heap for its particle pool.
std::unique_ptr<Midend> quarv;
Presentation benchPresentation;  // ... and what its screen shows, with the artwork

void openWindow()
{
    if (window) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
    window = SDL_CreateWindow("Quarv bench", 0, 0, 480, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window || !SDL_GL_CreateContext(window)) std::abort();
    setFrameGlState();
    setDataDirectory(QUARV_DATA_DIR "/");
    quarv = std::make_unique<Midend>();
    loadAssets(quarv->game, benchPresentation);
}

double microsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// One frame of bench/app_baseline_gl, finished by the driver.
void BM_BareProgramFrame(benchmark::State& state)
{
    openWindow();
    const int w = 256;
    const int h = 512;
    std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* t = &texels[(static_cast<size_t>(y) * w + x) * 4];
            t[0] = static_cast<uint8_t>(x);
            t[1] = static_cast<uint8_t>(y / 2);
            t[2] = 128;
            t[3] = 255;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const float vertices[8] = {-160, -220, 160, -220, -160, 260, 160, 260};
    const float texCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    glViewport(0, 0, 480, 720);
    glDisable(GL_SCISSOR_TEST);
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
        glFinish();
        total += microsSince(start);
    }
    glDeleteTextures(1, &name);
    bareFrameMicros = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareProgramFrame)->UseRealTime();

// A NORMAL game on `screen` with full score tables; `particles` fills the
// pool as a shot's bursts do.
void setScreen(Midend& m, ScreenState screen, bool particles)
{
    GameState& gs = m.game;
    gs.random.reseed(7);
    gs.mode = Normal;
    gs.screen = Playing;
    newGame(gs);
    gs.screen = screen;
    gs.score = 48200;
    m.ui.pageIndex = 0;
    gs.particleCount = 0;
    for (auto& table : gs.highScores) {
        int place = 0;
        for (HighScoreEntry& entry : table) {
            entry = {"Player " + std::to_string(place), 9000 - 800 * place};
            ++place;
        }
    }
    std::snprintf(gs.nameBuffer, sizeof gs.nameBuffer, "%s", "Bench");
    while (particles && gs.particleCount < kParticleCapacity) {
        spawnBurst(gs, gs.random, 0.9f, 0.3f, 0.1f, static_cast<float>(gs.particleCount % 200) - 100.0f, 0.0f);
    }
    // A shot in flight on the play screen: the panel fades.
    if (screen == Playing && particles) gs.busy = 12;
}

// The drawing steps of one frame in runFrame's order, without its rule steps.
void recordDrawing(const Midend& m)
{
    const Scene s{m, benchPresentation};
    recordingList().clear();
    recordFrameStart(s);
    const GameState& gs = m.game;
    if (gs.screen == Playing || gs.screen == GameOver) recordLaneMarkers(s);
    recordParticles(s);
    recordBoardStart(s);
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            if (gs.board[column][row].color > 0) recordBlock(s, column, row);
        }
    }
    recordHud(s);
    recordMenuButton(s);
    if (gs.screen != Playing) recordOverlay(s);
    recordNotice(s);
}

// Records the frame and compares it with an equal list on screen, the
// comparison's worst case: every byte is read.
void BM_RecordAndCompare(benchmark::State& state)
{
    openWindow();
    const ScreenState screen = static_cast<ScreenState>(state.range(0));
    const bool particles = state.range(1) != 0;
    Midend& m = *quarv;
    setScreen(m, screen, particles);
    recordDrawing(m);
    DisplayList shown = recordingList();
    size_t commands = 0;
    double total = 0.0;
    bool equal = true;
    for (auto _ : state) {
        // The backdrop's fade moves every frame; hold it so the lists stay equal.
        benchPresentation.tintMix = 0.0f;
        const auto start = std::chrono::steady_clock::now();
        recordDrawing(m);
        equal = recordingList() == shown;
        benchmark::DoNotOptimize(equal);
        total += microsSince(start);
        commands = recordingList().commands.size();
    }
    if (!equal && screen == Playing) state.SkipWithError("the play screen's list changed by itself");
    state.counters["commands"] = static_cast<double>(commands);
    const double mean = total / static_cast<double>(state.iterations());
    if (bareFrameMicros > 0.0) state.counters["share_of_bare_frame_pct"] = 100.0 * mean / bareFrameMicros;
}
// Screens: Playing 0, Menu 1, NameEntry 2, Scores 3, GameOver 4, Help 5.
BENCHMARK(BM_RecordAndCompare)
    ->ArgNames({"screen", "particles"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 1})
    ->UseRealTime();

}  // namespace
