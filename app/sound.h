#pragma once
// Sound effects: they only listen to what the rules recorded in a frame.
// Turns sound on or off (the M key).
void toggleSound();
// Plays what the last frame's events call for.
void soundAfterFrame();
