#pragma once
// The browser's pace: its frame callback comes at the display's refresh
// rate, the game advances at the desktop's 17 ms. Each callback runs one game
// frame per whole 17 ms elapsed since the last one, carrying the remainder.
// A callback owed more than a few frames (a hidden tab, a stall) drops the
// rest: the game pauses rather than races to catch up.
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
};
