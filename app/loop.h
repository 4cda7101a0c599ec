#pragma once
// One pass of the main loop, the same on every platform: every queued event,
// one frame, the swap, then the listeners (checkpoints, sound). Both
// platforms run it through a PacedLoop (below): the desktop after a delay,
// a browser from its frame callback.
#include <SDL.h>

#include "app/frame_pace.h"
#include "midend/midend.h"
#include "render/presentation.h"
#include "render/screens.h"

// Where the loop reads the time: runningNow (app/run_game.h) unless a test
// gives a clock of its own.
using Clock = Now (*)();

struct LoopPlatform {
    SDL_Window* window = nullptr;           // null: nothing to swap (tests)
    const RecordingSteps* drawing = nullptr;  // the steps that record the picture; null: not drawn
    Clock clock = nullptr;                  // null: runningNow
};

// Runs one iteration. False once quit has been asked for: that frame is
// still drawn and shown, and the caller then saves and ends.
bool loopIteration(Midend& m, Presentation& p, const LoopPlatform& platform);

// One wake-up of either platform's loop: the game frames owed since the
// last wake-up `elapsedMs` ago, events handled in the first, only the last
// one drawn on the platform's window (if any). Stops after a frame that
// asked to quit. Returns the number of frames run.
int runOwedFrames(Midend& m, Presentation& p, FramePace& pace, double elapsedMs, const LoopPlatform& platform);

// Asks the loop to end after the current iteration (window close, Escape,
// a termination signal).
void requestQuit();
bool quitRequested();
// Withdraws a quit request: a page cannot close itself, so Escape saves and
// play goes on (tests also run several loops in one process).
void cancelQuit();

// The pace both platforms keep between wake-ups of the loop: whoever wakes
// it (a delay on the desktop, the page's frames in a browser) says when,
// and the frames owed since the last wake-up run through runOwedFrames.
class PacedLoop {
public:
    // Paces `m` (shown with `p`) from `nowMs` on, drawing as `platform` says: the first
    // wake-up runs (and draws) one frame at once.
    void start(Midend& m, Presentation& p, const LoopPlatform& platform, double nowMs);
    // Runs the frames owed since the last wake-up; returns how many ran.
    int wake(double nowMs);
    // Whole milliseconds until the next frame is owed.
    int msUntilNextFrame() const { return pace_.msUntilNextFrame(); }

private:
    FramePace pace_;
    double lastMs_ = 0.0;
    Midend* midend_ = nullptr;
    Presentation* presentation_ = nullptr;
    LoopPlatform platform_;
};
