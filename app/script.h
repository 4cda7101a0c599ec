#pragma once
// A scripted game: the game dealt from a seed, then the same actions at the
// same ticks. The desktop and a browser play the same script, and their
// save files must then be equal byte for byte. Display-free.
//
// Steps, separated by blanks:
//   tN          N ticks
//   settle      ticks until the shot in flight has resolved
//   normal hard timed resume pause confirm erase    the menu's and the screens' acts
//   type:C      name entry: the character C
//   shoot:S:L:P a shot from side S (0 top, 1 right, 2 bottom, 3 left) into lane L,
//               the pointer at P along it
//   playout     shots round the edges, each settled, until the game is over
//               (at most 500)
#include <cstdint>
#include <string>

// Plays `script` from a fresh game and interface with the generator seeded
// by `seed`, the clock advancing 17 ms a tick. The pictures and fonts
// stay; the player's name and the tables start as on a first run. False, and nothing after it played, at the first step it
// does not know.
bool playScript(uint32_t seed, const std::string& script);
