#include "app/loop.h"

#include <csignal>

#include "app/frame.h"
#include "app/input.h"
#include "app/listeners.h"
#include "render/display_list.h"

namespace {
volatile std::sig_atomic_t quitFlag = 0;
}  // namespace

void requestQuit() { quitFlag = 1; }
bool quitRequested() { return quitFlag != 0; }
void resetQuit() { quitFlag = 0; }

bool loopIteration(const LoopPlatform& platform)
{
    SDL_Event event;
    // Events queued behind a quit are still handled in this frame.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            requestQuit();
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            requestQuit();
        } else {
            // Exposed, resized, fullscreen: what was on screen may be gone.
            if (event.type == SDL_WINDOWEVENT) requestRedraw();
            handleEvent(event);
        }
    }
    // A still picture is neither drawn again nor swapped.
    bool drawn = false;
    if (platform.drawing) {
        drawn = drawFrameIfChanged(*platform.drawing);
    } else {
        runFrame(nullptr);
    }
    if (drawn && platform.window) SDL_GL_SwapWindow(platform.window);
    afterFrame();
    return !quitRequested();
}
