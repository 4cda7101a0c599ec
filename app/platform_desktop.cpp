// The desktop's own steps of the one start-up (app/platform.h): the save's
// lock, the window as the last run left it, and a loop woken by a delay.
#include "app/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/checkpoint.h"
#include "app/loop.h"
#include "app/pad.h"
#include "app/paths.h"
#include "app/sound.h"
#include "app/startup.h"
#include "app/window.h"
#include "app/window_icon.h"
#include "persist/save.h"
#include "persist/save_lock.h"
#include "persist/settings.h"
#include "render/screens.h"

namespace {
// A second copy on the same save touches nothing: it says so and leaves
// the game to the copy that is running.
void sayAlreadyRunning()
{
    const char* message = "Quarv is already running";
    std::fprintf(stderr, "%s\n", message);
    // Without a display this fails at once; with one it waits for the player.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quarv", message, nullptr);
    SDL_Quit();
}

double nowMs() { return static_cast<double>(SDL_GetTicks64()); }
}  // namespace

bool prepareToStart()
{
    // A directory that cannot be made only costs the save ("HISCORE NO SAVE").
    makePrivateDirs(saveDirectory());
    switch (lockSave()) {
    case SaveLock::HeldElsewhere: sayAlreadyRunning(); return false;
    case SaveLock::Held: removeLeftoverTemporaries(); break;
    case SaveLock::Unavailable: break;  // plays and saves unlocked
    }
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

int runPlatformLoop(SDL_Window* window)
{
    restoreGameAndAssets(SoundOpening::WithGame);
    PacedLoop loop;
    loop.start(window, &recordingSteps, nowMs());
    for (;;) {
        loop.wake(nowMs());
        if (quitRequested()) break;
        SDL_Delay(static_cast<uint32_t>(loop.msUntilNextFrame()));
    }

    saveAtQuit();
    saveWindowSetting(windowSettingNow());
    closePads();
    stopSound();
    SDL_Quit();
    return 0;
}
