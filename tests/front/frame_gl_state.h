#pragma once
// Puts the current GL context into the state start-up leaves for every
// frame (projection, blending, alpha test, client arrays, texture mode), for
// tests that draw without running the whole start-up.
void setFrameGlState();
