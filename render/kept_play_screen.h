#pragma once
// The darkened play screen under the menu, score, help and name-entry
// screens: drawn once, copied into a texture and copied back while the
// play-screen part of the display list stays the same. Only *_gl.cpp files
// include this header.
#include "render/display_list.h"
#include "render/screen_copy.h"

// True when the copy in the current context shows what the commands
// before `list`'s backdrop draw, darkened.
bool keptPlayScreenFits(const DisplayList& list);

// Copies the darkened play screen just drawn for `list`.
void keepPlayScreen(const DisplayList& list, const Viewport& frame);

// Draws the copy over the picture (or over `area` of it) as it was.
void drawKeptPlayScreen(const Viewport& frame, const PixelArea* area = nullptr);

// True when the current context holds a copy, whatever it shows.
bool playScreenKept();
