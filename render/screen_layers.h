#pragma once
// The drawing layers of one frame, in the order runFrame calls them
// (recordingSteps in screens.h bundles them). Each records into the frame's
// display list.
#include "render/scene.h"

void recordFrameStart(const Scene& s);                    // letterbox, clear, board-space transform
void recordLaneMarkers(const Scene& s);               // Playing and GameOver
void recordBoardStart(const Scene& s);
void recordBlock(const Scene& s, int column, int row);  // one occupied cell, after it slid
void recordHud(const Scene& s);                       // panel, previews, score texts
void recordMenuButton(const Scene& s);
void recordOverlay(const Scene& s);                   // the screen over the play screen
void recordNotice(const Scene& s);                    // SOUND ON / SOUND OFF after the M key
