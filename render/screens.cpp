/*
 * Starts each frame's recording and gathers every drawing layer into the recordingSteps table that
 * the tick calls.
 */
#include "render/scene.h"
#include "render/screens.h"

#include "render/display_list.h"
#include "render/particles.h"
#include "render/screen_layers.h"

void recordFrameStart(const Scene&)
{
    recordFrame(recordingViewport());
    recordIdentity();
    recordTranslate(0.0f, -30.0f);
}

// Positional initialisers must follow RecordingSteps' field order, frameStart first and notice
// last.
const RecordingSteps recordingSteps = {
    recordFrameStart, recordLaneMarkers, recordParticles, recordBoardStart, recordBlock, recordHud, recordMenuButton, recordOverlay,
    recordNotice,
};
