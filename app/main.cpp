// Entry point: command line, paths, window, start-up, then the paced loop.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/checkpoint.h"
#include "app/cli.h"
#include "app/display_lost.h"
#include "app/loop.h"
#include "app/pad.h"
#include "app/paths.h"
#include "app/sound.h"
#include "app/window_icon.h"
#include "app/window.h"
#include "app/signals.h"
#include "app/startup.h"
#include "assets/startup.h"
#include "game/clock.h"
#include "game/state.h"
#include "persist/save.h"
#include "persist/save_lock.h"
#include "persist/settings.h"
#include "render/screens.h"

namespace {
uint32_t sdlTicks() { return SDL_GetTicks(); }

// Without a window there is nothing to play; leave the save file untouched.
int failStart(const char* what)
{
    std::fprintf(stderr, "Quarv: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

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
int alreadyRunning()
{
    const char* message = "Quarv is already running";
    std::fprintf(stderr, "%s\n", message);
    messageBoxParent = ::getpid();
    ::pthread_atfork(nullptr, nullptr, endWithParent);
    // Without a display this fails at once; with one it waits for the player.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quarv", message, nullptr);
    SDL_Quit();
    return 0;
}

// Everything a quit keeps: the game, and the window as settings.txt has it.
void saveForQuit()
{
    saveAtQuit();
    saveWindowSetting(windowSettingNow());
}

std::string shownSaveFile(const GamePaths& paths)
{
    if (!paths.saveDir.empty()) return paths.saveDir + "hiscore.dat";
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) return std::string(cwd) + "/hiscore.dat";
    return "hiscore.dat";
}
}  // namespace

int main(int argc, char* argv[])
{
    // Diagnostics are whole lines; keep them in order and intact even when
    // stdout is a pipe and the game is killed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setTickSource(sdlTicks);
    gameState.lastTick = currentTicks();

    const GamePaths paths = chooseGamePaths(systemPathInputs(argc > 0 ? argv[0] : nullptr));
    switch (parseCommandLine(argc, argv, shownSaveFile(paths))) {
    case CliAction::ExitOk: return 0;
    case CliAction::ExitUsage: return 2;
    case CliAction::Play: break;
    }
    if (!paths.dataFound) {
        std::string places;
        for (const std::string& place : paths.searched) places += (places.empty() ? "" : ", ") + place;
        std::fprintf(stderr, "Quarv: no game data found; looked in %s\n", places.c_str());
    }
    // A directory that cannot be made only costs the save ("HISCORE NO SAVE").
    makePrivateDirs(paths.saveDir);
    setDataDirectory(paths.dataDir);
    setSaveDirectory(paths.saveDir);
    switch (lockSave()) {
    case SaveLock::HeldElsewhere: return alreadyRunning();
    case SaveLock::Held: removeLeftoverTemporaries(); break;
    case SaveLock::Unavailable: break;  // plays unlocked, as lockSave said; each save checks first
    }
    // From here on there is a game to save: a termination signal saves and quits.
    installSignalHandlers();

    // The desktop matches the window to its menu entry and icon by this id.
    ::setenv("SDL_VIDEO_X11_WMCLASS", "org.quarv.Quarv", 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.quarv.Quarv", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quarv");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return failStart("cannot start SDL");
    // The window as the last run left it, fitted to the display there now.
    WindowSetting kept = loadWindowSetting();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) kept = fitWindowSetting(kept, usable.w, usable.h);
    SDL_Window* window = openGameWindow(kept);
    if (!window) return failStart("cannot open the window with an OpenGL context");
    setWindowIcon(window);
    // Audio, haptics or controllers may be missing on a desktop; only video
    // and events are needed to play. Started once the window is up: they
    // take a while to look for their devices.
    SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
    startGame();
    // From here on the game in memory is the player's: a lost display saves it.
    saveWhenDisplayIsLost(saveForQuit);

    FramePace pace;
    pace.owedMs = FramePace::kFrameMs;  // the first wake-up draws at once
    uint32_t last = SDL_GetTicks();
    for (;;) {
        const uint32_t now = SDL_GetTicks();
        runOwedFrames(pace, static_cast<double>(now - last), window, &recordingSteps);
        last = now;
        if (quitRequested()) break;
        SDL_Delay(static_cast<uint32_t>(pace.msUntilNextFrame()));
    }

    saveForQuit();
    closePads();
    stopSound();
    SDL_Quit();
    return 0;
}
