#pragma once
// What the drawing steps read: the game, the interface and the
// presentation, each read-only. A drawing step records the picture and
// changes nothing, and going through these makes the compiler hold it to
// that.
#include "game/interface.h"
#include "game/state.h"
#include "render/presentation.h"

inline const GameState& drawnGame() { return gameState; }
inline const InterfaceState& drawnInterface() { return interfaceState; }
inline const Presentation& drawnPresentation() { return presentation; }
