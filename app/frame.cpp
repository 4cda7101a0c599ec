#include "app/frame.h"

#include "game/frame.h"
#include "render/screens.h"

void drawFrame() { runFrame(&glFrameDrawing); }
