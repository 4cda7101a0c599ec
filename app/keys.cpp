#include "app/keys.h"

#include <iterator>

namespace {
constexpr uint32_t kPlay = screenBit(Playing);
constexpr uint32_t kMenu = screenBit(Menu);
constexpr uint32_t kNames = screenBit(NameEntry);
constexpr uint32_t kPages = screenBit(Scores) | screenBit(Help);
constexpr uint32_t kOver = screenBit(GameOver);

constexpr Binding key(uint32_t screens, SDL_Keycode code, Act act, bool repeats = false,
                      Step step = Step::None)
{
    return Binding{screens, code, code, 0, act, step, repeats};
}

// Searched in order; the first row for the screen, the code and the held
// modifiers wins. Held keys repeat the aim, the typing, M and Escape, but
// never a shot or a screen change.
const Binding kKeys[] = {
    key(kEveryScreen, SDLK_ESCAPE, Act::Quit, true),
    key(kEveryScreen, SDLK_F11, Act::Fullscreen),
    // Alt+Return is fullscreen everywhere, before Return's own meanings.
    {kEveryScreen, SDLK_RETURN, SDLK_RETURN, KMOD_ALT, Act::Fullscreen, Step::None, false},

    // On name entry every other key is typing; M is a letter of the name.
    key(kNames, SDLK_BACKSPACE, Act::Erase, true),
    key(kNames, SDLK_RETURN, Act::Confirm, true),
    // Key codes of printable keys are their unshifted characters. Delete
    // (127) has no glyph in any font; it is not part of a name.
    {kNames, 32, 126, 0, Act::Type, Step::None, true},
    key(kEveryScreen & ~kNames, SDLK_m, Act::Sound, true),

    key(kPlay, SDLK_LEFT, Act::MoveMarker, true, Step::Left),
    key(kPlay, SDLK_RIGHT, Act::MoveMarker, true, Step::Right),
    key(kPlay, SDLK_UP, Act::MoveMarker, true, Step::Up),
    key(kPlay, SDLK_DOWN, Act::MoveMarker, true, Step::Down),
    key(kPlay, SDLK_SPACE, Act::Shoot),
    key(kPlay, SDLK_RETURN, Act::Shoot),
    key(kPlay, SDLK_p, Act::Pause),

    key(kMenu, SDLK_n, Act::StartNormal),
    key(kMenu, SDLK_h, Act::StartHard),
    key(kMenu, SDLK_t, Act::StartTimed),
    key(kMenu, SDLK_r, Act::Resume),
    key(kMenu, SDLK_SPACE, Act::Resume),
    key(kMenu, SDLK_RETURN, Act::Enter),
    key(kMenu, SDLK_LEFT, Act::MoveFocus, true, Step::Left),
    key(kMenu, SDLK_RIGHT, Act::MoveFocus, true, Step::Right),
    key(kMenu, SDLK_UP, Act::MoveFocus, true, Step::Up),
    key(kMenu, SDLK_DOWN, Act::MoveFocus, true, Step::Down),
    key(kMenu, SDLK_s, Act::ShowScores),
    key(kMenu, SDLK_F1, Act::ShowHelp),

    key(kPages, SDLK_LEFT, Act::PageBack),
    key(kPages, SDLK_RIGHT, Act::PageForward),
    key(kPages, SDLK_BACKSPACE, Act::ToMenu),

    key(kOver, SDLK_SPACE, Act::Confirm),
    key(kOver, SDLK_RETURN, Act::Confirm),
};
}  // namespace

const Binding* keyBinding(ScreenState screen, const SDL_Keysym& key)
{
    return bindingFor(kKeys, std::size(kKeys), screen, key.sym, key.mod);
}
