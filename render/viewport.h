#pragma once
// Where the 2:3 picture sits in a window of any size, and how a window
// pixel maps to the 320 x 480 logical screen that every hit test uses.
// Pure arithmetic: the callers feed it sizes and positions from SDL.
#include <cstdint>

#include "game/point.h"

constexpr int kDesignWidth = 480;   // window pixels the game is laid out for
constexpr int kDesignHeight = 720;

// The picture rectangle inside the window, in window coordinates with the
// origin at the top-left corner. Outside it the window shows black bars.
struct Viewport {
    int windowWidth = kDesignWidth;
    int windowHeight = kDesignHeight;
    int x = 0;
    int y = 0;
    int width = kDesignWidth;
    int height = kDesignHeight;
};

// The largest 2:3 rectangle that fits the window, centred. A window of
// 480 x 720 gives the whole window.
Viewport letterbox(int windowWidth, int windowHeight);

// Maps a window pixel to the logical screen. False when the pixel lies on
// one of the bars (inside the window but outside the picture): such input
// belongs to no screen. Positions outside the window (a drag that left it
// with a button held) map through the same transform.
bool pixelToLogical(const Viewport& viewport, int px, int py, LogicalPoint* out);

// The viewport the game currently uses; input and drawing share it.
Viewport& windowViewport();
