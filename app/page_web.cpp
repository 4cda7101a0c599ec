#include "app/page_web.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "midend/daily_board.h"
#include "game/state.h"

namespace {
bool typing = false;
}  // namespace

void followTextEntry(const Midend& m)
{
    const bool nameEntry = m.game.screen == NameEntry || m.game.screen == BoardName;
    if (nameEntry == typing) return;
    typing = nameEntry;
    if (nameEntry) {
        char name[kNameCapacity];
        std::memcpy(name, m.game.nameBuffer, sizeof name);
        name[kNameCapacity - 1] = '\0';
        if (m.game.screen == BoardName) std::snprintf(name, sizeof name, "%s", m.board.draft.c_str());
        EM_ASM({ if (Module.quarvTextEntry) Module.quarvTextEntry(true, UTF8ToString($0)); }, name);
    } else {
        EM_ASM({ if (Module.quarvTextEntry) Module.quarvTextEntry(false); });
    }
}

// One character (or Backspace, 8) from the touch keyboard, queued as the
// key press a real keyboard makes, so it takes the keys' own way in.
extern "C" EMSCRIPTEN_KEEPALIVE void quarvTypeKey(int code)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = code == SDLK_BACKSPACE ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_UNKNOWN;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) event.key.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
}
