#pragma once
// The one run path, the same on every platform. An entry point only finds
// its folders (the desktop also reads its command line, buffers stdout by
// lines and installs its signal handlers) and calls runGame. The few steps
// a platform takes its own way are in its platform file (app/platform.h),
// which the build picks.
#include <string>

#include "midend/midend.h"
#include "render/presentation.h"

// Where the pictures and fonts are read and the save is kept: "" for the
// working directory, else a path ending in '/'.
struct GameFolders {
    std::string data;
    std::string save;
};

// The game from start to end: the folders handed to assets/ and persist/,
// the platform's hold on the save, SDL, the window, sound and controllers,
// then the platform's loop. Returns the exit status: 0 after play, or when
// another copy of the game has the save; 1 when SDL or the window cannot be
// had, after one line on stderr that says why. In a browser the page's
// frames drive the loop from then on and it does not return.
int runGame(const GameFolders& folders);

// The time now: SDL's tick count, and the wall clock (moved by QUARV_CLOCK,
// which starts it at a chosen Unix second: tests play a chosen day, or
// cross midnight, with the real program).
Now runningNow();

// The Quarv runGame runs, for what the platform calls back without a way
// to hand it over: a lost display's save, the page's exported functions.
Midend& runningMidend();
Presentation& runningPresentation();
