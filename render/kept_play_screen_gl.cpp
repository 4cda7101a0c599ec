/*
 * Holds one copy of the darkened play screen and the list it was drawn from. keptPlayScreenFits
 * accepts it while the copy exists in the current context and the commands and data before the
 * backdrop match.
 */
#include "render/kept_play_screen.h"

#include "render/screen_copy.h"

namespace {
struct KeptPlayScreen {
    ScreenCopy copy;
    DisplayList list;    // what the copy shows: the commands before its backdrop
    bool valid = false;
} kept;
}  // namespace

bool keptPlayScreenFits(const DisplayList& list)
{
    return playScreenKept() && kept.list.samePlayScreen(list);
}

void keepPlayScreen(const DisplayList& list, const Viewport& frame)
{
    kept.valid = copyFrame(kept.copy, frame);
    // The whole list is kept, but samePlayScreen compares only its part before the backdrop.
    kept.list = list;
}

void drawKeptPlayScreen(const Viewport& frame, const PixelArea* area) { replayCopy(kept.copy, frame, area); }

bool playScreenKept() { return kept.valid && copyInCurrentContext(kept.copy); }
