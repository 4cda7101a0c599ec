#pragma once
// The steps of the one run path (runGame, app/run_game.cpp) that each
// platform takes its own way. Every platform defines them in its own file
// and the build picks the file: app/platform_desktop.cpp on the desktop,
// app/platform_web.cpp in a browser.
#include <SDL.h>

#include "midend/midend.h"
#include "render/presentation.h"

// With the folders handed down, before SDL starts. The desktop makes the
// save's folder, takes the save's lock and names the window's class; a
// browser mounts the save kept in IndexedDB and leaves the help pages until
// they arrive. False when another copy of the game has the save (it has
// said so): the game then ends at once.
bool prepareToStart();

// The game's window (openGameWindow) in the platform's shape: on the
// desktop as the last run left it, fitted to the display, with its icon;
// in a browser at its first size, which the page then changes. Null when
// it cannot be had (SDL_GetError says why).
SDL_Window* openPlatformWindow();

// The loop's driver: restores the game (restoreGameAndAssets) once the save is in,
// then wakes a PacedLoop (app/loop.h) on `window`, after a delay on the
// desktop, from the page's frame callback in a browser. The desktop's
// returns the exit status after the save at quit; a browser's never
// returns.
int runPlatformLoop(SDL_Window* window, Midend& m, Presentation& p);

// The daily file has just been written (a daily shot's lane, before the
// shot moves). On the desktop that write is flushed already; a browser
// starts storing it in IndexedDB at once, and the shot does not wait.
void storeDailyFile();
