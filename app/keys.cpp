#include "app/keys.h"

#include <iterator>

#include "app/button_table.h"

namespace {
// Searched in order; the first row for the screen, the code and the held
// modifiers wins. Held keys repeat the aim, the typing, M and Escape, but
// never a shot or a screen change.
const Binding kKeys[] = {
    row(kEveryScreen, SDLK_ESCAPE, Act::Quit, true),
    row(kEveryScreen, SDLK_F11, Act::Fullscreen),
    // Alt+Return is fullscreen everywhere, before Return's own meanings.
    {kEveryScreen, SDLK_RETURN, SDLK_RETURN, KMOD_ALT, Act::Fullscreen, Step::None, false},

    // On name entry every other key is typing; M is a letter of the name.
    row(kNames, SDLK_BACKSPACE, Act::Erase, true),
    row(kNames, SDLK_RETURN, Act::Confirm, true),
    // Key codes of printable keys are their unshifted characters. Delete
    // (127) has no glyph in any font; it is not part of a name. The board's
    // name screen gets its characters as text instead (takesText).
    {screenBit(NameEntry), 32, 126, 0, Act::Type, Step::None, true},
    row(kEveryScreen & ~kNames, SDLK_m, Act::Sound, true),

    row(kPlay, SDLK_LEFT, Act::MoveMarker, true, Step::Left),
    row(kPlay, SDLK_RIGHT, Act::MoveMarker, true, Step::Right),
    row(kPlay, SDLK_UP, Act::MoveMarker, true, Step::Up),
    row(kPlay, SDLK_DOWN, Act::MoveMarker, true, Step::Down),
    row(kPlay, SDLK_SPACE, Act::Shoot),
    row(kPlay, SDLK_RETURN, Act::Shoot),
    row(kPlay, SDLK_p, Act::Pause),

    row(kMenu, SDLK_n, Act::StartNormal),
    row(kMenu, SDLK_h, Act::StartHard),
    row(kMenu, SDLK_t, Act::StartTimed),
    row(kMenu, SDLK_d, Act::StartDaily),
    row(kMenu, SDLK_r, Act::Resume),
    row(kMenu, SDLK_SPACE, Act::Resume),
    row(kMenu, SDLK_RETURN, Act::Enter),
    row(kMenu, SDLK_LEFT, Act::MoveFocus, true, Step::Left),
    row(kMenu, SDLK_RIGHT, Act::MoveFocus, true, Step::Right),
    row(kMenu, SDLK_UP, Act::MoveFocus, true, Step::Up),
    row(kMenu, SDLK_DOWN, Act::MoveFocus, true, Step::Down),
    row(kMenu, SDLK_s, Act::ShowScores),
    row(kMenu, SDLK_F1, Act::ShowHelp),

    row(kPages, SDLK_LEFT, Act::PageBack),
    row(kPages, SDLK_RIGHT, Act::PageForward),
    row(kPages, SDLK_BACKSPACE, Act::ToMenu),

    row(kDaily, SDLK_BACKSPACE, Act::ToMenu),
    row(kDaily, SDLK_d, Act::StartDaily),
    // Return and Space play as D does, and put the first card away.
    row(kDaily, SDLK_RETURN, Act::Confirm),
    row(kDaily, SDLK_SPACE, Act::Confirm),
    row(kDaily, SDLK_c, Act::Share),
    row(kDaily, SDLK_LEFT, Act::PageBack),
    row(kDaily, SDLK_RIGHT, Act::PageForward),
    // The daily table's buttons, and its question.
    row(kDaily, SDLK_p, Act::PostChoice),
    row(kDaily, SDLK_DELETE, Act::DeleteMine),
    row(kAsk, SDLK_y, Act::Yes),
    row(kAsk, SDLK_n, Act::No),

    row(kOver, SDLK_SPACE, Act::Confirm),
    row(kOver, SDLK_RETURN, Act::Confirm),
};
}  // namespace

const Binding* keyBinding(ScreenState screen, const SDL_Keysym& key)
{
    return bindingFor(kKeys, std::size(kKeys), screen, key.sym, key.mod);
}
