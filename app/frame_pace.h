#pragma once
// The game's pace on every platform: one game frame per whole 17 ms elapsed
// since the last wake-up, the remainder carried, whatever wakes the loop (a
// delay on the desktop, the display's refresh in a browser). A loaded
// machine that wakes late catches up, so the game keeps its speed; a wake-up
// owed more than a few frames (a hidden tab, a stall) drops the rest: the
// game pauses rather than races.
struct FramePace {
    static constexpr double kFrameMs = 17.0;
    static constexpr int kMaxFrames = 4;

    double owedMs = 0.0;

    // Frames to run for a callback `elapsedMs` after the previous one.
    int framesFor(double elapsedMs)
    {
        if (elapsedMs > 0.0) owedMs += elapsedMs;  // a clock that steps back owes nothing
        int frames = static_cast<int>(owedMs / kFrameMs);
        owedMs -= frames * kFrameMs;
        return frames < kMaxFrames ? frames : kMaxFrames;
    }

    // Whole milliseconds until the next frame is owed.
    int msUntilNextFrame() const
    {
        const double left = kFrameMs - owedMs;
        return left > 0.0 ? static_cast<int>(left + 0.999) : 0;
    }
};
