#pragma once
// One tick of the game: its rule steps, the presentation's steps and, when
// the frame is drawn, the drawing steps, interleaved in one fixed order.
// Every tick runs the same rule and presentation steps whether its frame is
// drawn or not, so the same seed and actions give the same game under any
// load and on every platform. Display-free: tests run it headless.
#include "midend/midend.h"
#include "render/presentation.h"
#include "render/screens.h"

// Runs one tick of `m`, and of its presentation `p`, at `now`; `recording`
// null runs it without recording a picture. Returns what the platform must
// do after it.
Effects runTick(Midend& m, Presentation& p, Now now, const RecordingSteps* recording);

// Runs one tick with `steps` recording its picture for `viewport`.
// `differs` is set when the picture differs from the one on screen, or a
// redraw was asked for (render/display_list.h).
Effects runTickRecorded(Midend& m, Presentation& p, Now now, const RecordingSteps& steps, const Viewport& viewport, bool* differs);
