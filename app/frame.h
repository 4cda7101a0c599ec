#pragma once
#include "midend/midend.h"
#include "render/presentation.h"
#include "render/screens.h"

// Runs one tick of `m` with `steps` recording its picture; the picture is
// drawn only when it differs from the one on screen (or a redraw was asked
// for). True when it drew: the caller then shows it. `effects` gets what
// the platform must do after the tick.
bool tickAndDrawIfChanged(Midend& m, Presentation& p, Now now, const RecordingSteps& steps, Effects* effects);

// Runs one tick and draws its picture, whatever is on screen.
Effects tickAndDraw(Midend& m, Presentation& p, Now now);
