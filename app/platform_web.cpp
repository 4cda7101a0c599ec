// The browser's own steps of the one start-up (app/platform.h): the save
// mounted from IndexedDB (app/web/storage.js holds the page's side) and
// restored once it is in, and a loop woken by the page's frame callback.
#include "app/platform.h"
#include "app/run_game.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "app/board_net.h"
#include "app/checkpoint.h"
#include "app/loop.h"
#include "app/page_web.h"
#include "app/sound.h"
#include "app/startup.h"
#include "app/load_assets.h"
#include "persist/save.h"
#include "render/display_list.h"
#include "render/presentation.h"
#include "render/replay.h"
#include "render/screens.h"

namespace {
SDL_Window* window = nullptr;
bool started = false;
bool firstFrameShown = false;
bool helpArrived = false;  // the help pages are in /data, not yet looked at
bool helpChecked = false;  // ... and looked at
bool contextRestored = false;  // the browser gave back a lost GL context
PacedLoop loop;

bool storageReady() { return EM_ASM_INT({ return Module.quarvStorage.ready ? 1 : 0; }) != 0; }
// A newer tab has the save: this one stops where it is.
bool savedElsewhere() { return EM_ASM_INT({ return Module.quarvStorage.elsewhere ? 1 : 0; }) != 0; }

void startPlaying()
{
    // Marks for scripts/web_measure.py: where the time before the first frame goes.
    EM_ASM({ performance.mark('quarv save in'); });
    restoreGameAndAssets(runningMidend(), runningPresentation(), SoundOpening::AfterFirstFrame);
    // A phone's player taps: the hints say so.
    runningPresentation().touchFirst =
        EM_ASM_INT({ return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
    startDailyBoard(runningMidend());
    EM_ASM({ performance.mark('quarv game started'); });
    started = true;
    loop.start(runningMidend(), runningPresentation(), LoopPlatform{window, &recordingSteps, nullptr}, emscripten_get_now());
}

// Runs the frames owed since the last callback; only the last one draws, so
// the picture is drawn once per callback whatever the number of frames.
void runCallbackFrames()
{
    const int frames = loop.wake(emscripten_get_now());
    if (quitRequested()) {
        // A page cannot close itself: Escape saves, as quitting does on the
        // desktop, and play goes on.
        saveAtQuit(runningMidend());
        cancelQuit();
    }
    if (frames > 0 && !firstFrameShown) {
        firstFrameShown = true;
        EM_ASM({
            Module.quarvFirstFrame = performance.now();
            if (Module.quarvAfterFirstFrame) Module.quarvAfterFirstFrame();
        });
    }
}

// A lost context takes every shader, buffer and picture with it; once the
// browser gives it back, all are made and uploaded again and the frame is
// drawn whatever it shows. Play goes on meanwhile, drawing nothing.
EM_BOOL contextLost(int, const void*, void*)
{
    return EM_TRUE;  // the browser may then restore it
}

EM_BOOL contextBack(int, const void*, void*)
{
    contextRestored = true;
    return EM_TRUE;
}

void remakeGlState()
{
    contextRestored = false;
    setFrameGlState();
    loadAssets(runningMidend().game, runningPresentation());
    // loadAssets leaves the page's help pages for later: they were in.
    if (helpChecked) checkHelpPages(runningPresentation());
    requestRedraw();
    EM_ASM({ Module.quarvGlRestored = (Module.quarvGlRestored || 0) + 1; });
}

void frameCallback()
{
    if (savedElsewhere()) return;
    if (contextRestored && started) remakeGlState();
    if (!started) {
        if (!storageReady()) return;
        startPlaying();
    }
    // The callback after the first frame: that frame is on screen by now.
    if (firstFrameShown) openSound();
    if (helpArrived) {
        helpArrived = false;
        helpChecked = true;
        checkHelpPages(runningPresentation());
    }
    runCallbackFrames();
    followTextEntry(runningMidend());
    prepareShareLine(runningMidend());
    EM_ASM({ Module.quarvSyncOut(); });  // only when a file in the save changed
}
}  // namespace

bool prepareToStart()
{
    // The help pages come after the first frame, in a package of their own.
    leaveHelpPagesForLater();
    // The save directory is this tab's own copy, and the page lets only one
    // tab store it (app/web/storage.js): no other copy writes these files.
    setSaveGuard(SaveGuard::Locked);
    // The save's folder is the mount point, and its name that of the
    // IndexedDB database: without the final '/'.
    std::string mountPoint = saveDirectory();
    if (mountPoint.size() > 1 && mountPoint.back() == '/') mountPoint.pop_back();
    EM_ASM({ Module.quarvMountSave(UTF8ToString($0)); }, mountPoint.c_str());
    return true;
}

SDL_Window* openPlatformWindow() { return openGameWindow(); }

int runPlatformLoop(SDL_Window* opened, Midend&, Presentation&)
{
    window = opened;
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, contextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, contextBack);
    // The browser calls back once per display frame; the game is restored
    // in the callback once the page has loaded the save from IndexedDB.
    emscripten_set_main_loop(frameCallback, 0, 1);
    return 0;
}

// The page is being hidden or left: save the whole game, as the desktop does
// when it quits, and send it to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void quarvPageHidden()
{
    if (!started) return;  // nothing restored yet: the stored save stays as it is
    saveAtQuit(runningMidend());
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
    if (started) saveAtQuit(runningMidend());
}

// The store starts here, from daily.txt as just written, rather than at
// the end of the callback: IndexedDB takes it as soon as this callback
// returns, before any frame that shows the shot moving is on screen. The
// shot does not wait for it: the store takes milliseconds, the shot's
// flight many frames, and the frame pace is kept.
void storeDailyFile() { EM_ASM({ Module.quarvSyncOut(); }); }
