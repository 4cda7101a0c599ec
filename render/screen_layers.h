#pragma once
// The drawing layers of one frame, in the order runFrame calls them
// (recordingSteps in screens.h bundles them). Each records into the frame's
// display list.

void recordFrameStart();                    // letterbox, clear, board-space transform
void recordLaneMarkers();               // Playing and GameOver
void recordBoardStart();
void recordBlock(int column, int row);  // one occupied cell, after it slid
void recordHud();                       // panel, previews, score texts
void recordMenuButton();
void recordOverlay();                   // the screen over the play screen
void recordNotice();                    // SOUND ON / SOUND OFF after the M key
