// Kept apart from the drawing tests: Xlib's macros clash with game names.
#include "window_size.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "app/input.h"

bool resizeWindowAndWait(Midend& m, SDL_Window* window, int width, int height)
{
    SDL_SetWindowSize(window, width, height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Without an X11 window there is no server to ask about the size, so the caller gets false at
    // once.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_Log("no X11 window (%s): %s", SDL_GetCurrentVideoDriver(), SDL_GetError());
        return false;
    }
    // Up to 500 rounds with a 10 ms pause each, so the wait gives up after about five seconds plus
    // however long the event handling takes.
    for (int i = 0; i < 500; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(m, event, Now{});
        // XSync waits until the server has handled every request sent so far, so the size read
        // next is the server's own and not one still queued.
        XSync(info.info.x11.display, False);
        XWindowAttributes attributes = {};
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
        if (attributes.width == width && attributes.height == height) {
            // Let GL pick up the new drawable size.
            SDL_GL_SwapWindow(window);
            while (SDL_PollEvent(&event)) handleEvent(m, event, Now{});
            return true;
        }
        SDL_Delay(10);
    }
    SDL_Log("the window did not reach %d x %d", width, height);
    return false;
}
