#pragma once
// What the key table (app/keys.cpp) and the pad's table (app/pad.cpp) are
// written with: the screens a row acts on, as masks, and one builder of a
// row for a single code. Rows for a range of codes or with modifiers spell
// out the whole Binding.
#include <cstdint>

#include "midend/actions.h"

constexpr uint32_t kPlay = screenBit(Playing);
constexpr uint32_t kMenu = screenBit(Menu);
// Both name screens type alike: the score tables' and the daily board's.
constexpr uint32_t kNames = screenBit(NameEntry) | screenBit(BoardName);
constexpr uint32_t kHelp = screenBit(Help);
constexpr uint32_t kPages = screenBit(Scores) | kHelp;
constexpr uint32_t kOver = screenBit(GameOver);
constexpr uint32_t kDaily = screenBit(DailyPage);
constexpr uint32_t kAsk = screenBit(BoardAsk);

// One code on `screens`, whatever modifiers are held.
constexpr Binding row(uint32_t screens, int32_t code, Act act, bool repeats = false, Step step = Step::None)
{
    return Binding{screens, code, code, 0, act, step, repeats};
}
