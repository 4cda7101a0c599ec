// A browser has no threads: the checkpoint is written where it is taken.
#include <string>
#include <utility>

#include "app/checkpoint_writer.h"
#include "persist/save.h"

namespace {
std::string lastWritten;
}  // namespace

void startCheckpointWriter() {}
void handCarriedCheckpoint() {}
void stopCheckpointWriter() {}
void forgetCheckpointsWritten() { lastWritten.clear(); }

void handCheckpointOver(std::string text)
{
    if (text == lastWritten) return;
    if (writeSaveFile(text)) lastWritten = std::move(text);
}
