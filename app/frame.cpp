#include "app/frame.h"

#include "app/tick.h"
#include "app/load_assets.h"
#include "game/interface.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/replay.h"

bool tickAndDrawIfChanged(const RecordingSteps& steps)
{
    // The page is uploaded before the tick records it: whether it is
    // opaque decides what is drawn under it.
    if (gameState.screen == Help) showHelpPage(interfaceState.pageIndex);
    if (!runTickRecorded(steps, frameViewport())) return false;
    replay(shownList());
    return true;
}

void tickAndDraw()
{
    requestRedraw();
    tickAndDrawIfChanged(recordingSteps);
}
