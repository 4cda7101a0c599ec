#include "app/run_game.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "app/platform.h"
#include "assets/startup.h"
#include "game/clock.h"
#include "game/state.h"
#include "persist/save.h"

namespace {
uint32_t sdlTicks() { return SDL_GetTicks(); }

// Without SDL or a window there is nothing to play; the save is left as
// it is.
int failStart(const char* what)
{
    std::fprintf(stderr, "Quarv: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}
}  // namespace

int runGame(const GameFolders& folders)
{
    setTickSource(sdlTicks);
    gameState.lastTick = currentTicks();
    setDataDirectory(folders.data);
    setSaveDirectory(folders.save);
    if (!prepareToStart()) return 0;

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return failStart("cannot start SDL");
    SDL_Window* window = openPlatformWindow();
    if (!window) return failStart("cannot open the window with an OpenGL context");
    // Only video and events are needed to play: sound and controllers may
    // be missing. Started once the window is up, since they take a while to
    // look for their devices, and each on its own, so that a missing one
    // does not take the other with it.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return runPlatformLoop(window);
}
