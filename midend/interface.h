#pragma once
// The interface: where the pointer, the keys' aim marker and the menu's
// focus stand, which page is shown, what a pad offers on the name screen.
// Only doAction and the tick change it; drawing reads it. None of it is
// saved.
#include <cstdint>

#include "game/game.h"

struct InterfaceState {
    int32_t hoverRow = -1;
    int32_t hoverCol = -1;
    int32_t holdFrames = 0;  // ticks the hovered lane has been aimed at
    int32_t pageIndex = 0;   // score table or help page shown
    // The keyboard's aim marker: a border cell, lane 1..8 of an edge. It
    // keeps the last lane aimed on the play screen (by keys or the mouse)
    // and shows from the first arrow key until the mouse is pressed.
    ShotSide aimSide = Top;
    int32_t aimLane = 1;
    int32_t aimMarkerShown = 0;
    // The menu's focus frame, for keys and pads: the focused button as a
    // place in menuFocusOrder (game/actions.h), -1 where the menu starts
    // (RESUME with a game, NORMAL without). Shown from the first arrow or
    // pad press until the mouse is pressed.
    int32_t menuFocus = -1;
    int32_t menuFocusShown = 0;
    // Name entry with a pad: the character offered at the caret, 0 for none.
    int32_t nameOffer = 0;
    // The day the daily page shows, turned like the score pages: today
    // when the page opens, never past it; 0 stands for today.
    int32_t dailyDay = 0;
};

// Counts the frames a lane has been aimed at, once a tick. Saturates: an
// aim held for years must not wrap into a negative count.
inline void countHoldFrame(InterfaceState& ui)
{
    if ((ui.hoverRow != -1 || ui.hoverCol != -1) && ui.holdFrames < INT32_MAX) ui.holdFrames += 1;
}
