// Entry point in a browser: the page's frame callback drives the same loop
// iteration as the desktop; the save directory lives in IndexedDB and is
// loaded before the game is restored (app/web/storage.js holds the page's side).
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "app/checkpoint.h"
#include "app/frame_pace.h"
#include "app/loop.h"
#include "app/page_web.h"
#include "app/sound.h"
#include "app/window.h"
#include "assets/startup.h"
#include "game/clock.h"
#include "game/state.h"
#include "persist/save.h"
#include "render/screens.h"

namespace {
SDL_Window* window = nullptr;
bool started = false;
double lastCallback = 0.0;
FramePace pace;

uint32_t sdlTicks() { return SDL_GetTicks(); }

bool storageReady() { return EM_ASM_INT({ return Module.quarvStorage.ready ? 1 : 0; }) != 0; }

void startGame()
{
    startup();
    startSound();
    resetCheckpoints();
    started = true;
    lastCallback = emscripten_get_now();
    pace.owedMs = FramePace::kFrameMs;  // the first callback draws at once
}

// Runs the frames owed since the last callback; only the last one draws, so
// the picture is drawn once per callback whatever the number of frames.
void runOwedFrames()
{
    const double now = emscripten_get_now();
    const int frames = pace.framesFor(now - lastCallback);
    lastCallback = now;

    for (int i = 0; i < frames; ++i) {
        LoopPlatform platform;
        if (i == frames - 1) {
            platform.window = window;
            platform.drawing = &glFrameDrawing;
        }
        if (!loopIteration(platform)) {
            // A page cannot close itself: Escape saves, as quitting does on
            // the desktop, and play goes on.
            saveAtQuit();
            resetQuit();
        }
    }
    if (frames > 0) {
        EM_ASM({
            if (!Module.quarvFirstFrame) Module.quarvFirstFrame = performance.now();
        });
    }
}

void frameCallback()
{
    if (!started) {
        if (!storageReady()) return;
        startGame();
    }
    runOwedFrames();
    followTextEntry();
    EM_ASM({ Module.quarvSyncOut(); });  // only when a file in the save changed
}
}  // namespace

// The page is being hidden or left: save the whole game, as the desktop does
// when it quits, and send it to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void quarvPageHidden()
{
    if (!started) return;  // nothing restored yet: the stored save stays as it is
    saveAtQuit();
    EM_ASM({ Module.quarvSyncOut(); });
}

int main()
{
    setTickSource(sdlTicks);
    gameState.lastTick = currentTicks();
    setDataDirectory("/data/");
    setSaveDirectory("/save/");
    EM_ASM({ Module.quarvMountSave('/save'); });

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 &&
        SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::printf("Quarv: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // The page sizes the canvas; SDL gives it devicePixelRatio pixels per
    // CSS pixel (app/web/pixels.js caps them) and reports sizes in CSS pixels.
    window = SDL_CreateWindow("Quarv", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 480, 720,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                                  SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) setGameWindow(window);
    if (!window || !SDL_GL_CreateContext(window)) {
        std::printf("Quarv: cannot open the game's canvas: %s\n", SDL_GetError());
        return 1;
    }
    // The browser calls back once per display frame; start-up waits in the
    // callback until the save has been loaded from IndexedDB.
    emscripten_set_main_loop(frameCallback, 0, 1);
    return 0;
}
