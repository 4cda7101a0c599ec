#pragma once
#include "game/frame.h"

// Runs one frame: its rule steps, with `steps` recording its picture; the
// picture is drawn only when it differs from the one on screen (or a
// redraw was asked for). True when it drew: the caller then shows it.
bool drawFrameIfChanged(const FrameDrawing& steps);

// Runs and draws one frame of the game, whatever is on screen.
void drawFrame();
