// Entry point: command line, paths, window, start-up, then the paced loop.
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/checkpoint.h"
#include "app/cli.h"
#include "app/loop.h"
#include "app/paths.h"
#include "app/sound.h"
#include "app/window_icon.h"
#include "app/window.h"
#include "app/signals.h"
#include "assets/startup.h"
#include "game/clock.h"
#include "game/state.h"
#include "persist/save.h"
#include "render/screens.h"

namespace {
constexpr int32_t kFrameMs = 17;

uint32_t sdlTicks() { return SDL_GetTicks(); }

// Without a window there is nothing to play; leave the save file untouched.
int failStart(const char* what)
{
    std::fprintf(stderr, "Quarv: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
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
    installSignalHandlers();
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

    // The desktop matches the window to its menu entry and icon by this id.
    ::setenv("SDL_VIDEO_X11_WMCLASS", "org.quarv.Quarv", 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.quarv.Quarv", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quarv");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return failStart("cannot start SDL");
    // High-DPI screens draw at their full resolution: the frame counts in
    // drawable pixels, the pointer in window units.
    SDL_Window* window = SDL_CreateWindow("Quarv", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          480, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                                              SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return failStart("cannot open the window");
    setWindowIcon(window);
    setGameWindow(window);
    if (!SDL_GL_CreateContext(window)) return failStart("cannot create the OpenGL context");
    // Audio, haptics or controllers may be missing on a desktop; only video
    // and events are needed to play. Started once the window is up: they
    // take a while to look for their devices.
    SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);

    startup();
    startSound();
    resetCheckpoints();
    LoopPlatform platform;
    platform.window = window;
    platform.drawing = &glFrameDrawing;

    uint32_t frameStart = SDL_GetTicks();
    for (;;) {
        const bool running = loopIteration(platform);
        const uint32_t now = SDL_GetTicks();
        int32_t delay = kFrameMs - static_cast<int32_t>(now - frameStart);
        if (delay < 0) delay = 0;
        SDL_Delay(static_cast<uint32_t>(delay));
        frameStart = SDL_GetTicks();
        if (!running) break;
    }

    saveAtQuit();
    stopSound();
    SDL_Quit();
    return 0;
}
