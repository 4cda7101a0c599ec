#pragma once
// Where a checkpoint's text goes to disk. The build picks one: a background
// thread on the desktop (app/checkpoint_writer_thread.cpp), so that a
// checkpoint never holds up a frame; on the spot in a browser, which has no
// threads (app/web/checkpoint_writer_direct.cpp).
#include <string>

// Starts the writer, if it has anything to start.
void startCheckpointWriter();
// Takes a new checkpoint text; one equal to the last handed over is dropped.
// A failed write is silent: the save at quit reports.
void handCheckpointOver(std::string text);
// Called once per frame: hands over a text the writer was too busy to take.
void handCarriedCheckpoint();
// Waits for a write in progress, then stops; a text not yet begun is dropped
// (the save at quit supersedes it).
void stopCheckpointWriter();
// Forgets what was written, so that the next text is written whatever it is.
void forgetCheckpointsWritten();
