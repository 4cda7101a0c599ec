#pragma once
// One tick of the game: its rule steps, the presentation's steps and, when
// the frame is drawn, the drawing steps, interleaved in one fixed order.
// Every tick runs the same rule and presentation steps whether its frame is
// drawn or not, so the same seed and actions give the same game under any
// load and on every platform. Display-free: tests run it headless.
#include "render/screens.h"

// Runs one tick; `recording` null runs it without recording a picture.
void runTick(const RecordingSteps* recording);

// Runs one tick with `steps` recording its picture for `viewport`. True
// when the picture differs from the one on screen, or a redraw was asked
// for (render/display_list.h).
bool runTickRecorded(const RecordingSteps& steps, const Viewport& viewport);
