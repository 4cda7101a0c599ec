#pragma once
// What the drawing steps read: the game (with its daily side), the
// interface and the presentation, each read-only. A drawing step records the picture and
// changes nothing, and going through these makes the compiler hold it to
// that.
#include "game/daily_board.h"
#include "game/daily_play.h"
#include "game/interface.h"
#include "game/state.h"
#include "render/presentation.h"

inline const GameState& drawnGame() { return gameState; }
inline const DailyPlay& drawnDaily() { return dailyPlay; }
inline const DailyBoard& drawnBoard() { return dailyBoard; }
inline const InterfaceState& drawnInterface() { return interfaceState; }
inline const Presentation& drawnPresentation() { return presentation; }
