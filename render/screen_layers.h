#pragma once
// The drawing layers of one frame, in the order runFrame calls them
// (recordingSteps in screens.h bundles them). Each records into the frame's
// display list.

void beginFrame();                    // letterbox, clear, board-space transform
void drawLaneMarkers();               // Playing and GameOver
void beginBoard();
void drawBlock(int column, int row);  // one occupied cell, after it slid
void drawHud();                       // panel, previews, score texts
void drawMenuButton();
void drawOverlay();                   // the screen over the play screen
void drawNotice();                    // SOUND ON / SOUND OFF after the M key
