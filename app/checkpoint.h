#pragma once
// Saves during play at the points the midend asks for (Effects::save; when
// is midend/save_points.h), so that a crash costs at most the shot in
// flight; only when the file would change. app/checkpoint_writer.h is how
// the text gets to disk on each platform.
#include "midend/midend.h"

// Starts from the state just loaded: it is what the file holds, so the
// first frame saves nothing.
void startCheckpoints(Midend& m);
// The save the midend asked for, handed to the writer.
void saveCheckpoint(const Midend& m);
// Once per frame: hands over a checkpoint the writer was too busy to take.
void checkpointAfterFrame();
// Waits for the checkpoint being written, if any, and stops the writer; a
// checkpoint not yet begun is dropped (the save at quit supersedes it).
void finishCheckpoints();
// The save at quit: finishes the checkpoints, then saves synchronously,
// printing "HISCORE NO SAVE" when that fails.
void saveAtQuit(const Midend& m);
