#pragma once
// A scripted game: the game dealt from a seed, then the same actions at the
// same ticks. The desktop and a browser play the same script, and their
// save files must then be equal byte for byte. Display-free.
//
// Steps, separated by blanks:
//   tN          N ticks
//   settle      ticks until the shot in flight has resolved
//   normal hard timed resume pause confirm erase    the menu's and the screens' acts
//   daily       today's board as a player reaches it: the day's page (its
//               first card put away), then its button
//   help forward back menu    the help pages: open, next, previous, close
//   clock:S     the wall clock stands at Unix second S until the script ends
//               (the daily's day, the day's page's times)
//   type:C      name entry: the character C
//   shoot:S:L:P a shot from side S (0 top, 1 right, 2 bottom, 3 left) into lane L,
//               the pointer at P along it
//   playout     shots round the edges, each settled, until the game is over
//               (at most 500)
#include <cstdint>
#include <string>

#include "midend/midend.h"
#include "render/presentation.h"

// Plays `script` on `m`, made fresh (and `p`'s fade and notice with it),
// with the generator seeded by `seed`,
// the tick count starting at 1000 and advancing 17 ms a tick, the wall
// clock at `now` until a clock step moves it. The block pictures stay; the
// player's name, the tables and the daily days start as on a first run.
// False, and nothing after it played, at the first step it does not know.
// `lastTick`, when given, runs one more tick on the script's clocks after
// the last step: how a frame of the script is drawn.
using LastTick = Effects (*)(Midend& m, Presentation& p, Now now);
bool playScript(Midend& m, Presentation& p, Now now, uint32_t seed, const std::string& script, LastTick lastTick = nullptr);
