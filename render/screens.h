#pragma once
// The drawing steps of a tick, which the tick (app/tick.h) calls between its
// rule steps: each records into the frame's display list
// (render/display_list.h) and reads the game, the interface and the
// presentation without changing them.
#include "render/scene.h"
#include "render/viewport.h"

struct RecordingSteps {
    void (*frameStart)(const Scene&);                // clear, board-space transform
    void (*laneMarkers)(const Scene&);               // Playing and GameOver only
    void (*particles)(const Scene&);                 // every screen
    void (*boardStart)(const Scene&);                // before the first block
    void (*block)(const Scene&, int column, int row);  // one occupied cell, after it slid
    void (*hud)(const Scene&);                       // bottom panel, previews, score texts
    void (*menuButton)(const Scene&);
    void (*overlay)(const Scene&);                   // Menu, NameEntry, Scores, GameOver, Help
    void (*notice)(const Scene&);                    // short notices over everything (SOUND OFF)
};

extern const RecordingSteps recordingSteps;

// Where this frame's picture goes in the window, in drawable pixels; also
// follows the window's size for input. Needs the GL window (screens_gl.cpp).
Viewport frameViewport();
