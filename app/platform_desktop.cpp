// The desktop's own steps of the one start-up (app/platform.h): the save's
// lock, the window as the last run left it, and a loop woken by a delay.
#include "app/platform.h"
#include "app/run_game.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/board_net.h"
#include "app/checkpoint.h"
#include "app/display_lost.h"
#include "app/loop.h"
#include "app/pad.h"
#include "app/paths.h"
#include "app/signals.h"
#include "app/sound.h"
#include "app/startup.h"
#include "app/window.h"
#include "app/window_icon.h"
#include "persist/save.h"
#include "persist/save_lock.h"
#include "persist/settings.h"
#include "render/screens.h"

namespace {
pid_t messageBoxParent = 0;

// SDL shows a message box from a child process of its own (a window of its
// own on X11, zenity elsewhere). Run in that child right after the fork:
// it ends with this process, however this process ends.
void endWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != messageBoxParent) ::_exit(0);  // the parent ended before the line above
}

// A second copy on the same save touches nothing: it says so and leaves
// the game to the copy that is running. It has nothing to save, so the
// termination signals keep their default actions (the game's handlers are
// installed only once the save is locked): one SIGTERM ends it, and its
// message box goes with it.
void sayAlreadyRunning()
{
    const char* message = "Quarv is already running";
    std::fprintf(stderr, "%s\n", message);
    messageBoxParent = ::getpid();
    ::pthread_atfork(nullptr, nullptr, endWithParent);
    // Without a display this fails at once; with one it waits for the player.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quarv", message, nullptr);
    SDL_Quit();
}

double nowMs() { return static_cast<double>(SDL_GetTicks64()); }

// QUARV_FRAME_TRACE=FILE: one line per wake-up of the loop, "<ms since
// start> <frames run> <ms the frames took>", for the benchmarks' frame pace.
std::FILE* frameTrace = nullptr;
double preciseMs()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}
void openFrameTrace()
{
    const char* path = std::getenv("QUARV_FRAME_TRACE");
    if (path && *path) frameTrace = std::fopen(path, "w");
}

// Everything a quit keeps: the game, and the window as settings.txt has it.
void saveForQuit()
{
    saveAtQuit(runningMidend());
    saveWindowSetting(windowSettingNow());
}
}  // namespace

bool prepareToStart()
{
    // A directory that cannot be made only costs the save ("HISCORE NO SAVE").
    makePrivateDirs(saveDirectory());
    switch (lockSave()) {
    case SaveLock::HeldElsewhere: sayAlreadyRunning(); return false;
    case SaveLock::Held: removeLeftoverTemporaries(); break;
    case SaveLock::Unavailable: break;  // plays unlocked, as lockSave said; each save checks first
    }
    // From here on there is a game to save: a termination signal saves and quits.
    installSignalHandlers();
    // The desktop matches the window to its menu entry and icon by this id.
    ::setenv("SDL_VIDEO_X11_WMCLASS", "org.quarv.Quarv", 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.quarv.Quarv", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quarv");
    return true;
}

SDL_Window* openPlatformWindow()
{
    // The window as the last run left it, fitted to the display there now.
    WindowSetting kept = loadWindowSetting();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) kept = fitWindowSetting(kept, usable.w, usable.h);
    SDL_Window* window = openGameWindow(kept);
    if (window) setWindowIcon(window);
    return window;
}

int runPlatformLoop(SDL_Window* window, Midend& m, Presentation& p)
{
    restoreGameAndAssets(m, p, SoundOpening::WithGame);
    startDailyBoard(m);
    // From here on the game in memory is the player's: a lost display saves it.
    saveWhenDisplayIsLost(saveForQuit);
    PacedLoop loop;
    loop.start(m, p, LoopPlatform{window, &recordingSteps, nullptr}, nowMs());
    openFrameTrace();
    const double traceStart = preciseMs();
    for (;;) {
        const double before = preciseMs();
        const int frames = loop.wake(nowMs());
        if (frameTrace) std::fprintf(frameTrace, "%.3f %d %.3f\n", before - traceStart, frames, preciseMs() - before);
        if (quitRequested()) break;
        SDL_Delay(static_cast<uint32_t>(loop.msUntilNextFrame()));
    }

    saveForQuit();
    stopDailyBoard();
    if (frameTrace) std::fclose(frameTrace);
    closePads();
    stopSound();
    SDL_Quit();
    return 0;
}

void storeDailyFile() {}
