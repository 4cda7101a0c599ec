#pragma once
#include "render/screens.h"

// Runs one tick with `steps` recording its picture; the picture is drawn
// only when it differs from the one on screen (or a redraw was asked for).
// True when it drew: the caller then shows it.
bool tickAndDrawIfChanged(const RecordingSteps& steps);

// Runs one tick and draws its picture, whatever is on screen.
void tickAndDraw();
