#pragma once
// The steps of the one start-up (runGame, app/run_game.h) that every
// platform takes alike: the window, and the game restored before the first
// frame.
#include <SDL.h>

#include "midend/midend.h"
#include "render/presentation.h"
#include "persist/settings.h"

// Opens the game's window with its OpenGL context made current: 480 x 720,
// or the size and fullscreen state given (the desktop's kept from the last
// run). Null when either cannot be had (SDL_GetError says why).
SDL_Window* openGameWindow(const WindowSetting& remembered = WindowSetting{});

// When the audio device opens: with the game, or once the first frame is
// shown (a browser takes a tenth of a second to make its audio context, and
// plays nothing before the player's first touch anyway; the page then
// calls openSound()).
enum class SoundOpening { WithGame, AfterFirstFrame };

// Everything between the window and the first frame, in order: the random
// generator seeded (a first run's defaults deal a board), the save restored,
// the GL state, every picture and font, the fixed tables (bursts, the
// panel's curve), then sound and the checkpoints. The platform's loop
// (app/platform.h) runs it once the save is in.
void restoreGameAndAssets(Midend& m, Presentation& p, SoundOpening sound = SoundOpening::WithGame);
