#pragma once
// One frame of the game: rule steps and drawing steps interleaved in a fixed
// order. The rule steps are pure; the drawing steps come in through
// FrameDrawing, so tests run the very same sequence without a display.
#include <cstdint>

struct FrameDrawing {
    void (*beginFrame)();               // clear, board-space transform
    void (*laneMarkers)();              // Playing and GameOver only
    void (*particles)();                // every screen
    void (*beginBoard)();               // before the first block
    void (*block)(int column, int row); // tint and draw one occupied cell, after it slid
    void (*hud)();                      // bottom panel, previews, score texts
    void (*menuButton)();
    void (*overlay)();                  // Menu, NameEntry, Scores, GameOver, Help
    void (*notice)();                   // short notices over everything (SOUND OFF)
};

// Runs one frame; `drawing` may be null (headless: rules only).
void runFrame(const FrameDrawing* drawing);

// --- the rule steps, in the order runFrame calls them ---

// Counts the frames a lane has been aimed at.
void countHoldFrame();

// Slides cell (column, row) one unit per axis towards its home while a shot
// runs on the play screen. True when the block moved.
bool slideCell(int column, int row);

// In a frame where nothing moved: push the lane, or resolve the shot.
void advanceShot(bool somethingMoved);

// The TIMED clock: expiry on any screen, running down on Playing.
void runTimedClock();

// End of a Playing frame: count the shot's frames, restart the backdrop fade.
void endPlayingFrame();
