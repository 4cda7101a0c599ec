#pragma once
// Which effects a frame calls for: read from the rules' record of the frame
// and from what the screen showed before and after it. Pure, no SDL.
#include <cstdint>
#include <vector>

#include "game/events.h"
#include "game/state.h"
#include "midend/midend.h"

enum SoundCue : int32_t {
    ShotCue, PushCue, SettleCue, Clear1Cue, Clear2Cue, Clear3Cue, Clear4Cue, MissCue, MissCostCue,
    FallCue, GameOverCue, CompleteCue, BestCue, TickCue, TapCue, PageCue, kSoundCues
};
// The file name of each effect, without ".wav".
extern const char* const kSoundCueNames[kSoundCues];

// What the screen showed after a frame.
struct ScreenSeen {
    bool valid = false;  // false before the first frame: nothing to compare with
    ScreenState screen = Menu;
    int32_t pageIndex = 0;
    int32_t dailyDay = 0;  // the day the daily page shows
    int32_t timeLeft = 0;
};
ScreenSeen seenAfterFrame(const Midend& m);

// The effects of one frame, in the order they start.
std::vector<SoundCue> soundCues(const GameEvents& events, const ScreenSeen& before, const Midend& now);
