#pragma once
// Whether a frame needs drawing: the one place that answers it. A frame
// whose picture would equal the one on screen is neither drawn nor shown;
// its rule steps still run, in the same order, so the game and its random
// numbers go on exactly as if it had been drawn.
#include <cstdint>
#include <vector>

#include "game/frame.h"

// Everything the drawing steps read, as plain numbers. Two equal
// fingerprints draw the same picture.
struct PictureFingerprint {
    std::vector<int32_t> words;

    void clear() { words.clear(); }
    void add(int32_t value) { words.push_back(value); }
    void addText(const char* text, int32_t capacity);
    bool operator==(const PictureFingerprint& other) const { return words == other.words; }
    bool operator!=(const PictureFingerprint& other) const { return !(*this == other); }
};

// The picture the coming frame draws, from the state before it runs
// (after its events). Play-screen layers first, then the overlay's. Both
// functions start `out` afresh.
void fingerprintPicture(PictureFingerprint& out);
// The play-screen layers alone (board, particles, panel, texts, button):
// what the overlay screens draw their backdrop over.
void fingerprintPlayLayers(PictureFingerprint& out);

// True when the coming frame's own steps change what it shows: particles
// in flight, a shot, the TIMED clock, the fading backdrop of the overlay
// screens. Such frames are always drawn.
bool frameMovesPicture();

// Runs one frame, drawing it only when its picture differs from the one
// on screen. True when it drew (the caller then shows it). A null drawing
// runs the rules only and returns false.
bool runFrameIfChanged(const FrameDrawing* drawing);

// The picture on screen is gone or stale (exposed, resized, fullscreen,
// a new GL context): the next frame is drawn whatever it shows.
void requestRedraw();
