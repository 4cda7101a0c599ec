// Entry point and the only loop: events, one frame, swap, pace to 17 ms.
#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "app/frame.h"
#include "app/input.h"
#include "assets/startup.h"
#include "game/clock.h"
#include "game/state.h"
#include "persist/save.h"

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
}  // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    // Diagnostics are whole lines; keep them in order and intact even when
    // stdout is a pipe and the game is killed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setTickSource(sdlTicks);
    gameState.lastTick = currentTicks();

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS |
                 SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
        // Audio, haptics or controllers may be missing on a desktop; only
        // video and events are needed to play.
        if (SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != (SDL_INIT_VIDEO | SDL_INIT_EVENTS) &&
            SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            return failStart("cannot start SDL");
        }
    }
    SDL_Window* window = SDL_CreateWindow("Quarv", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          480, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) return failStart("cannot open the window");
    if (!SDL_GL_CreateContext(window)) return failStart("cannot create the OpenGL context");

    bool quit = false;
    startup();
    uint32_t frameStart = SDL_GetTicks();

    for (;;) {
        SDL_Event event;
        // Events queued behind a quit are still handled in this frame.
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                quit = true;
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
                quit = true;
            } else {
                handleEvent(event);
            }
        }
        drawFrame();
        SDL_GL_SwapWindow(window);

        const uint32_t now = SDL_GetTicks();
        int32_t delay = kFrameMs - static_cast<int32_t>(now - frameStart);
        if (delay < 0) delay = 0;
        SDL_Delay(static_cast<uint32_t>(delay));
        frameStart = SDL_GetTicks();
        if (quit) break;
    }

    saveGame();
    SDL_Quit();
    return 0;
}
