#include "app/sound_cues.h"

#include "game/board.h"
#include "midend/interface.h"

const char* const kSoundCueNames[kSoundCues] = {
    "shot", "push", "settle", "clear1", "clear2", "clear3", "clear4", "miss", "misscost", "fall",
    "gameover", "complete", "best", "tick", "tap", "page",
};

namespace {
// More groups and bigger shapes sound bigger: one line of three is the
// smallest clear; two groups, or one big shape, already the third grade.
SoundCue clearFor(int32_t groups, int32_t matchPoints)
{
    const int64_t size = static_cast<int64_t>(groups) * matchPoints;
    if (size <= 3) return Clear1Cue;
    if (size <= 7) return Clear2Cue;
    if (size <= 15) return Clear3Cue;
    return Clear4Cue;
}

void shotCues(const GameEvents& ev, std::vector<SoundCue>& cues)
{
    if (ev.shotsFired > 0) cues.push_back(ShotCue);
    if (ev.lanePushes > 0) cues.push_back(PushCue);
    if (ev.shotsResolved > 0) {
        cues.push_back(SettleCue);
        if (ev.miss) {
            cues.push_back(ev.missCost ? MissCostCue : MissCue);
        } else {
            cues.push_back(clearFor(ev.groups, ev.matchPoints));
        }
    }
    if (ev.blocksFallen > 0) cues.push_back(FallCue);
    if (ev.gameOver) cues.push_back(ev.complete ? CompleteCue : GameOverCue);
}

// Screens the player changed with a tap. The rules only ever switch to the
// game-over panel, which has its own sound.
void screenCues(const ScreenSeen& before, const Midend& m, std::vector<SoundCue>& cues)
{
    const GameState& gs = m.game;
    if (gs.screen != before.screen) {
        if (gs.screen == NameEntry) {
            // The same test as the "NEW HIGHSCORE!" line on that screen.
            const int32_t* best = bestScoreFor(gs, gs.mode);
            cues.push_back(best && gs.score == *best ? BestCue : TapCue);
        } else if (gs.screen != GameOver) {
            cues.push_back(TapCue);
        }
    } else if (m.ui.pageIndex != before.pageIndex) {
        if (gs.screen == Help) cues.push_back(PageCue);
        if (gs.screen == Scores) cues.push_back(TapCue);
    } else if (gs.screen == DailyPage && m.ui.dailyDay != before.dailyDay) {
        cues.push_back(TapCue);  // a day turned, as a score table does
    }
}

// One tick as the TIMED clock passes each of 5, 4, 3, 2 and 1 seconds left.
void countdownCues(const ScreenSeen& before, const Midend& m, std::vector<SoundCue>& cues)
{
    const GameState& gs = m.game;
    if (gs.mode != Timed || gs.screen != Playing || before.screen != Playing) return;
    for (int32_t mark = 5000; mark >= 1000; mark -= 1000) {
        if (before.timeLeft >= mark && gs.timeLeft < mark) {
            cues.push_back(TickCue);
            return;
        }
    }
}
}  // namespace

ScreenSeen seenAfterFrame(const Midend& m)
{
    const GameState& gs = m.game;
    ScreenSeen seen;
    seen.valid = true;
    seen.screen = gs.screen;
    seen.pageIndex = m.ui.pageIndex;
    seen.dailyDay = m.ui.dailyDay;
    seen.timeLeft = gs.timeLeft;
    return seen;
}

std::vector<SoundCue> soundCues(const GameEvents& events, const ScreenSeen& before, const Midend& now)
{
    std::vector<SoundCue> cues;
    shotCues(events, cues);
    if (before.valid) {
        screenCues(before, now, cues);
        countdownCues(before, now, cues);
    }
    return cues;
}
