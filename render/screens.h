#pragma once
// The drawing steps of a frame, handed to runFrame: they record the frame's
// display list (render/display_list.h).
#include "game/frame.h"
#include "render/viewport.h"

extern const FrameDrawing recordingSteps;

// Where this frame's picture goes in the window, in drawable pixels; also
// follows the window's size for input. Needs the GL window (screens_gl.cpp).
Viewport frameViewport();
