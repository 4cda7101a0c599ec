#include "app/page_web.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "app/keys.h"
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
        // The page's keyboard path learns whether the screen takes text
        // (capitals as typed) or key codes.
        EM_ASM({ if (Module.quarvTextEntry) Module.quarvTextEntry(true, UTF8ToString($0), $1 != 0); }, name,
               takesText(m.game.screen) ? 1 : 0);
    } else {
        EM_ASM({ if (Module.quarvTextEntry) Module.quarvTextEntry(false); });
    }
}

// One character (or Backspace, 8, or Return, 13) from the touch keyboard,
// queued as what a real keyboard makes, so it takes the keys' own way in:
// the key press, then for a printable character its text. The score
// tables' name entry types the key (as the page always did); the board's
// name screen types the text, so a capital stays one.
extern "C" EMSCRIPTEN_KEEPALIVE void quarvTypeKey(int code)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = code == SDLK_BACKSPACE ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_UNKNOWN;
    event.key.windowID = windowId;
    SDL_PushEvent(&event);
    if (code < 32 || code > 126) return;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    event.text.windowID = windowId;
    event.text.text[0] = static_cast<char>(code);
    SDL_PushEvent(&event);
}
