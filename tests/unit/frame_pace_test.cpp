// The frame pace: the game advances by 17 ms frames whatever the rate at
// which the loop wakes up.
#include <gtest/gtest.h>

#include "app/frame_pace.h"

namespace {

struct RateCase {
    double hertz;
    int minFrames;  // in each callback, once steady
    int maxFrames;
};

TEST(FramePace, TenSecondsAtAnyRefreshRateGiveTheDesktopsFrames)
{
    const RateCase cases[] = {
        {30.0, 1, 2}, {50.0, 1, 2}, {60.0, 0, 1}, {75.0, 0, 1}, {120.0, 0, 1}, {144.0, 0, 1}, {240.0, 0, 1},
    };
    for (const RateCase& c : cases) {
        FramePace pace;
        const double interval = 1000.0 / c.hertz;
        const int callbacks = static_cast<int>(10000.0 / interval + 0.5);
        int total = 0;
        for (int i = 0; i < callbacks; ++i) {
            const int frames = pace.framesFor(interval);
            EXPECT_GE(frames, c.minFrames) << c.hertz << " Hz, callback " << i;
            EXPECT_LE(frames, c.maxFrames) << c.hertz << " Hz, callback " << i;
            total += frames;
        }
        // 10 000 ms / 17 ms = 588.2 frames.
        EXPECT_GE(total, 587) << c.hertz << " Hz";
        EXPECT_LE(total, 589) << c.hertz << " Hz";
        EXPECT_GE(pace.owedMs, 0.0);
        EXPECT_LT(pace.owedMs, FramePace::kFrameMs);
    }
}

TEST(FramePace, StallsAndClockStepsNeitherRaceNorStop)
{
    FramePace pace;
    EXPECT_EQ(pace.framesFor(10.0), 0);
    EXPECT_EQ(pace.framesFor(10.0), 1);  // the first 10 ms were carried
    // A tab hidden for a minute runs a few frames, not 3500.
    EXPECT_EQ(pace.framesFor(60000.0), FramePace::kMaxFrames);
    EXPECT_LT(pace.owedMs, FramePace::kFrameMs);
    // A clock that steps back owes nothing and takes nothing back.
    const double owed = pace.owedMs;
    EXPECT_EQ(pace.framesFor(-500.0), 0);
    EXPECT_EQ(pace.owedMs, owed);
    EXPECT_EQ(pace.framesFor(17.0), 1);
}

TEST(FramePace, DesktopSleepsUntilTheNextFrameIsOwed)
{
    const struct {
        double owedMs;
        int sleepMs;
    } cases[] = {{0.0, 17}, {0.5, 17}, {1.0, 16}, {16.2, 1}, {17.0, 0}};
    for (const auto& c : cases) {
        FramePace pace;
        pace.owedMs = c.owedMs;
        EXPECT_EQ(pace.msUntilNextFrame(), c.sleepMs) << c.owedMs;
    }
}

}  // namespace
