#include "app/frame.h"

#include "app/tick.h"
#include "app/load_assets.h"
#include "midend/interface.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/replay.h"

bool tickAndDrawIfChanged(Midend& m, Presentation& p, Now now, const RecordingSteps& steps, Effects* effects)
{
    // The page is uploaded before the tick records it: whether it is
    // opaque decides what is drawn under it.
    if (m.game.screen == Help) showHelpPage(p, m.ui.pageIndex);
    bool differs = false;
    *effects = runTickRecorded(m, p, now, steps, frameViewport(), &differs);
    if (!differs) return false;
    replay(shownList());
    return true;
}

Effects tickAndDraw(Midend& m, Presentation& p, Now now)
{
    requestRedraw();
    Effects effects;
    tickAndDrawIfChanged(m, p, now, recordingSteps, &effects);
    return effects;
}
