#pragma once
// Sound effects: they only listen to what the rules recorded in a frame
// (game/events.h) and to what the player's taps changed on screen.
#include "midend/midend.h"
#include "render/presentation.h"

// Reads the sound on/off choice from settings.txt.
void loadSoundChoice(Presentation& p);
// Opens the audio device (after the window) and loads the effects from the
// data directory, once. Without a device the game plays silently after one
// line on standard error; until it is open, effects are not played.
void openSound();
// Stops every effect and closes the device (before SDL_Quit).
void stopSound();
// Turns sound on or off (the M key), shows SOUND ON / SOUND OFF for about a
// second and remembers the choice in settings.txt.
void toggleSound(Presentation& p);
// Plays what the last frame's events call for; counts the notice down.
void soundAfterFrame(const Midend& m);
