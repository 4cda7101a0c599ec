/*
 * Connects the midend's save points to the checkpoint writer; quitting stops the writer first, so
 * no background write races the final synchronous save.
 */
#include "app/checkpoint.h"

#include "app/checkpoint_writer.h"
#include "midend/daily_play.h"
#include "midend/save_points.h"
#include "persist/save.h"
#include "persist/save_format.h"

void startCheckpoints(Midend& m)
{
    markSaved(m);
    forgetCheckpointsWritten();
    startCheckpointWriter();
}

void saveCheckpoint(const Midend& m) { handCheckpointOver(writeSaveText(m.game, regularRules(m))); }

void checkpointAfterFrame() { handCarriedCheckpoint(); }

void finishCheckpoints() { stopCheckpointWriter(); }

void saveAtQuit(const Midend& m)
{
    finishCheckpoints();
    saveGame(m.game, regularRules(m));
}
