#include "app/run_game.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/platform.h"
#include "app/load_assets.h"
#include "midend/midend.h"
#include "persist/save.h"

namespace {
// QUARV_CLOCK=<Unix seconds> starts the wall clock at that moment, from
// which it runs on: tests play a chosen day, or cross midnight, with the
// real program.
int64_t clockShift = 0;

// The one Quarv this process runs, and what its screen shows beside it.
struct Running {
    Midend midend;
    Presentation presentation;
};
std::unique_ptr<Running> running;

void takeClockFromEnvironment()
{
    const char* text = std::getenv("QUARV_CLOCK");
    if (!text || !*text) return;
    char* end = nullptr;
    const long long start = std::strtoll(text, &end, 10);
    if (*end != '\0' || start < 0) {
        std::fprintf(stderr, "Quarv: QUARV_CLOCK is not a number of seconds; the real clock is used\n");
        return;
    }
    clockShift = start - static_cast<int64_t>(std::time(nullptr));
}

// Without SDL or a window there is nothing to play; the save is left as
// it is.
int failStart(const char* what)
{
    std::fprintf(stderr, "Quarv: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}
}  // namespace

Now runningNow() { return Now{SDL_GetTicks(), static_cast<int64_t>(std::time(nullptr)) + clockShift}; }

Midend& runningMidend() { return running->midend; }

Presentation& runningPresentation() { return running->presentation; }

int runGame(const GameFolders& folders)
{
    takeClockFromEnvironment();
    running = std::make_unique<Running>();
    running->midend.game.lastTick = runningNow().ticks;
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
    return runPlatformLoop(window, running->midend, running->presentation);
}
