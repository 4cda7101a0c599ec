#pragma once
// Saves at safe points during play, so that a crash costs at most the shot
// in flight: after every resolved shot, on every change of screen and, in a
// TIMED game, whenever its clock has run a second since the last save
// (a crash then costs at most that second); never while a shot runs, and
// only when the file would change. This is the
// policy (when to save); app/checkpoint_writer.h is how the text gets to
// disk on each platform.
#include "midend/midend.h"

void checkpointAfterFrame(const Midend& m);
// Starts tracking from the state just loaded (no save for the first frame).
void startCheckpoints(const Midend& m);
// Waits for the checkpoint being written, if any, and stops the writer; a
// checkpoint not yet begun is dropped (the save at quit supersedes it).
void finishCheckpoints();
// The save at quit: finishes the checkpoints, then saves synchronously,
// printing "HISCORE NO SAVE" when that fails.
void saveAtQuit(const Midend& m);
