#pragma once
// Saves at safe points during play, so that a crash costs at most the shot
// in flight: after every resolved shot and on every change of screen, never
// while a shot runs, and only when the file would change.
void checkpointAfterFrame();
// Starts tracking from the state just loaded (no save for the first frame).
void resetCheckpoints();
