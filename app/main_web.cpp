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
#include "app/startup.h"
#include "assets/startup.h"
#include "game/clock.h"
#include "game/state.h"
#include "persist/save.h"
#include "render/screens.h"

namespace {
SDL_Window* window = nullptr;
bool started = false;
bool firstFrameShown = false;
bool helpArrived = false;  // the help pages are in /data, not yet looked at
double lastCallback = 0.0;
FramePace pace;

uint32_t sdlTicks() { return SDL_GetTicks(); }

bool storageReady() { return EM_ASM_INT({ return Module.quarvStorage.ready ? 1 : 0; }) != 0; }
// A newer tab has the save: this one stops where it is.
bool savedElsewhere() { return EM_ASM_INT({ return Module.quarvStorage.elsewhere ? 1 : 0; }) != 0; }

void startPlaying()
{
    // Marks for scripts/web_measure.py: where the time before the first frame goes.
    EM_ASM({ performance.mark('quarv save in'); });
    startGame(SoundOpening::AfterFirstFrame);
    EM_ASM({ performance.mark('quarv game started'); });
    started = true;
    lastCallback = emscripten_get_now();
    pace.owedMs = FramePace::kFrameMs;  // the first callback draws at once
}

// Runs the frames owed since the last callback; only the last one draws, so
// the picture is drawn once per callback whatever the number of frames.
void runCallbackFrames()
{
    const double now = emscripten_get_now();
    const int frames = runOwedFrames(pace, now - lastCallback, window, &recordingSteps);
    lastCallback = now;
    if (quitRequested()) {
        // A page cannot close itself: Escape saves, as quitting does on the
        // desktop, and play goes on.
        saveAtQuit();
        resetQuit();
    }
    if (frames > 0 && !firstFrameShown) {
        firstFrameShown = true;
        EM_ASM({
            Module.quarvFirstFrame = performance.now();
            if (Module.quarvAfterFirstFrame) Module.quarvAfterFirstFrame();
        });
    }
}

void frameCallback()
{
    if (savedElsewhere()) return;
    if (!started) {
        if (!storageReady()) return;
        startPlaying();
    }
    // The callback after the first frame: that frame is on screen by now.
    if (firstFrameShown) openSound();
    if (helpArrived) {
        helpArrived = false;
        checkHelpPages();
    }
    runCallbackFrames();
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

// The page has written the help pages into /data (they come after the first
// frame, in a package of their own): from the next frame on they can be shown.
extern "C" EMSCRIPTEN_KEEPALIVE void quarvHelpArrived()
{
    helpArrived = true;
}

// A newer tab takes the save over: the whole game into the save directory,
// which the page then stores before it lets go.
extern "C" EMSCRIPTEN_KEEPALIVE void quarvSaveNow()
{
    if (started) saveAtQuit();
}

int main()
{
    setTickSource(sdlTicks);
    gameState.lastTick = currentTicks();
    setDataDirectory("/data/");
    leaveHelpPagesForLater();
    setSaveDirectory("/save/");
    // The save directory is this tab's own copy, and the page lets only one
    // tab store it (app/web/storage.js): no other copy writes these files.
    setSaveGuard(SaveGuard::Locked);
    EM_ASM({ Module.quarvMountSave('/save'); });

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 &&
        SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::printf("Quarv: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    window = openGameWindow();
    if (!window) {
        std::printf("Quarv: cannot open the game's canvas: %s\n", SDL_GetError());
        return 1;
    }
    // Pads: a browser shows one after its first button press.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    // The browser calls back once per display frame; start-up waits in the
    // callback until the save has been loaded from IndexedDB.
    emscripten_set_main_loop(frameCallback, 0, 1);
    return 0;
}
