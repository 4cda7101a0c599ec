#include "app/frame.h"

#include "assets/startup.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/replay.h"
#include "render/screens.h"

bool drawFrameIfChanged(const FrameDrawing& steps)
{
    // The page is uploaded before the frame records it: whether it is
    // opaque decides what is drawn under it.
    if (gameState.screen == Help) showHelpPage(gameState.pageIndex);
    if (!recordFrameChanged(steps, frameViewport())) return false;
    replay(shownList());
    return true;
}

void drawFrame()
{
    requestRedraw();
    drawFrameIfChanged(recordingSteps);
}
