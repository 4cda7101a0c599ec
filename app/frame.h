#pragma once
// Advances and draws one frame.
void drawFrame();
