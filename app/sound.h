#pragma once
// Sound effects: they only listen to what the rules recorded in a frame
// (game/events.h) and to what the player's taps changed on screen.

// Opens the audio device (after the window) and loads the effects from the
// data directory; reads the sound on/off choice from settings.txt. Without
// a device the game plays silently after one line on standard error.
void startSound();
// Stops every effect and closes the device (before SDL_Quit).
void stopSound();
// Turns sound on or off (the M key), shows SOUND ON / SOUND OFF for about a
// second and remembers the choice in settings.txt.
void toggleSound();
// Plays what the last frame's events call for; counts the notice down.
void soundAfterFrame();
