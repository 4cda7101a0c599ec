#include "render/screens.h"

#include "render/display_list.h"
#include "render/particles.h"
#include "render/screen_layers.h"

void beginFrame()
{
    recordFrame(recordingViewport());
    recordIdentity();
    recordTranslate(0.0f, -30.0f);
}

const FrameDrawing recordingSteps = {
    beginFrame, drawLaneMarkers, drawParticles, beginBoard, drawBlock, drawHud, drawMenuButton, drawOverlay,
    drawNotice,
};
