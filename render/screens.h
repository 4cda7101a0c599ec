#pragma once
// The drawing steps of a frame, handed to runFrame.
#include "game/frame.h"

extern const FrameDrawing glFrameDrawing;
