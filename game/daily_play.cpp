/*
 * Runs the daily game inside the live gameState. dailyPlay keeps the ranked days (each a shot list
 * and result), the day on screen, the practice flag and a stashed copy of the regular game.
 * startDaily and practiseDaily stash the regular game on first entry and load a daily board;
 * leaveDaily puts it back. While a ranked day is played, noteDailyShot and updateDailyResult keep
 * its record in step and set changed. The button helpers choose between going on, playing today
 * and practising.
 */
#include "game/daily_play.h"

#include <algorithm>

#include "game/clock.h"
#include "game/day.h"
#include "game/events.h"

DailyPlay dailyPlay;

void resetDailyPlay() { dailyPlay = DailyPlay(); }

int32_t dailyToday() { return dayOfUnixTime(currentUnixTime()); }

DailyDay* dailyDayOf(int32_t day)
{
    for (DailyDay& d : dailyPlay.days) {
        if (d.result.day == day) return &d;
    }
    return nullptr;
}

namespace {
// The latest day not yet ended: with days 5 and 7 both unfinished, day 7.
DailyDay* unfinishedDay()
{
    DailyDay* latest = nullptr;
    for (DailyDay& d : dailyPlay.days) {
        if (!d.result.ended && (!latest || d.result.day > latest->result.day)) latest = &d;
    }
    return latest;
}

int32_t lastRankedDay()
{
    // 0 when no day is recorded.
    int32_t last = 0;
    for (const DailyDay& d : dailyPlay.days) last = std::max(last, d.result.day);
    return last;
}
}  // namespace

bool hasUnfinishedDaily() { return unfinishedDay() != nullptr; }

int32_t unfinishedDailyDay()
{
    const DailyDay* d = unfinishedDay();
    return d ? d->result.day : 0;
}

int32_t lastRankedDailyDay() { return lastRankedDay(); }

bool todaysDailyEnded()
{
    const DailyDay* today = dailyDayOf(dailyToday());
    // With another day still unfinished, today does not count as ended.
    return today && today->result.ended && !hasUnfinishedDaily();
}

void startDaily()
{
    GameState& gs = gameState;
    DailyPlay& dp = dailyPlay;
    // Stashing only on first entry keeps a daily game from being saved as the regular one when
    // switching between daily boards.
    if (!dp.active) dp.regular = gs;
    // A clock before the first daily day still gets a board to practise on.
    const int32_t today = std::max(dailyToday(), kFirstDailyDay);
    DailyDay* ranked = unfinishedDay();
    // A new ranked day needs no unfinished day, no record for today and no later ranked day; a
    // clock set back before the last ranked day gets practice instead.
    if (!ranked && !dailyDayOf(today) && today >= lastRankedDay()) {
        DailyDay fresh;
        fresh.result.day = today;
        dp.days.push_back(fresh);
        dp.changed = true;
        ranked = &dp.days.back();
    }
    dp.active = true;
    dp.practice = ranked == nullptr;
    if (ranked) {
        dp.day = ranked->result.day;
        // A record the game cannot replay whole still counts as it stands.
        // Its last lane may have been written just before a kill: that shot
        // lands now, and may end the game, which then shows as ended.
        const DailyReplay replay = replayDailyRecord(DailyRecord{dp.day, ranked->shots});
        // Only the Game part is replaced; particleCount and screen are then set by hand.
        static_cast<Game&>(gs) = replay.game;
        gs.particleCount = 0;
        gs.screen = replay.ended ? GameOver : Playing;
        updateDailyResult();
        gs.lastTick = currentTicks();
    } else {
        practiseDaily(today);
    }
}

void practiseDaily(int32_t day)
{
    GameState& gs = gameState;
    DailyPlay& dp = dailyPlay;
    if (!dp.active) dp.regular = gs;
    dp.active = true;
    dp.practice = true;
    // The day is clamped to the first day up to today: with today 40, a request for 55 deals day
    // 40.
    dp.day = std::clamp(day, kFirstDailyDay, std::max(dailyToday(), kFirstDailyDay));
    newDailyGame(gs, dp.day);
    gs.particleCount = 0;
    gs.screen = Playing;
    gs.lastTick = currentTicks();
}

int32_t shownDailyDay(int32_t chosen)
{
    const int32_t today = std::max(dailyToday(), kFirstDailyDay);
    // Zero or less means today; above today clamps down to it.
    if (chosen <= 0) return today;
    return std::clamp(chosen, kFirstDailyDay, today);
}

DailyButton dailyButtonFor(int32_t shownDay)
{
    const int32_t today = std::max(dailyToday(), kFirstDailyDay);
    const int32_t shown = shownDailyDay(shownDay);
    const int32_t unfinished = unfinishedDailyDay();
    // An unfinished day takes the button when today or that day is shown, before any practice
    // choice.
    if (unfinished != 0 && (shown == today || shown == unfinished)) return DailyButton::GoOn;
    if (shown < today) return DailyButton::PractiseEarlier;
    if (!dailyDayOf(today) && today >= lastRankedDay()) return DailyButton::PlayToday;
    return DailyButton::PractiseToday;
}

std::string dailyButtonLabel(int32_t shownDay)
{
    switch (dailyButtonFor(shownDay)) {
    case DailyButton::PlayToday: return "PLAY TODAY'S BOARD";
    case DailyButton::GoOn: {
        const int32_t unfinished = unfinishedDailyDay();
        // Only an unfinished day other than today shows its number.
        if (unfinished == std::max(dailyToday(), kFirstDailyDay)) return "GO ON PLAYING";
        return "GO ON PLAYING #" + std::to_string(unfinished);
    }
    case DailyButton::PractiseToday: return "PRACTISE TODAY'S BOARD";
    case DailyButton::PractiseEarlier: return "PRACTISE #" + std::to_string(shownDailyDay(shownDay));
    }
    return "";
}

void playDailyButton(int32_t shownDay)
{
    if (dailyButtonFor(shownDay) == DailyButton::PractiseEarlier) {
        practiseDaily(shownDailyDay(shownDay));
    } else {
        startDaily();
    }
}

void noteDailyShot(ShotSide side, int32_t lane)
{
    // Practice shots are not recorded; result.shots is kept equal to the stored list's length.
    if (!dailyPlay.active || dailyPlay.practice) return;
    DailyDay* d = dailyDayOf(dailyPlay.day);
    if (!d) return;
    d->shots.push_back(DailyShot{side, lane});
    d->result.shots = static_cast<int32_t>(d->shots.size());
    dailyPlay.changed = true;
}

void updateDailyResult()
{
    if (!dailyPlay.active || dailyPlay.practice) return;
    DailyDay* d = dailyDayOf(dailyPlay.day);
    if (!d) return;
    const GameState& gs = gameState;
    // Name entry counts as ended, as it follows the end of a game.
    const bool ended = gs.screen == GameOver || gs.screen == NameEntry;
    // changed is set only when the score or the ended flag actually differs.
    if (d->result.score == gs.score && d->result.ended == ended) return;
    d->result.score = gs.score;
    d->result.ended = ended;
    dailyPlay.changed = true;
}

void leaveDaily()
{
    if (!dailyPlay.active) return;
    // The result is updated while gameState still holds the daily game, before the regular one is
    // put back.
    updateDailyResult();
    GameState& gs = gameState;
    static_cast<Game&>(gs) = dailyPlay.regular;
    dailyPlay.active = false;
    dailyPlay.practice = false;
    gs.screen = Menu;
    gs.lastTick = currentTicks();
}

std::string dailyShareLine(int32_t day)
{
    const DailyDay* ranked = dailyDayOf(day);
    if (!ranked) return "";
    // Only the shots are stored, so the per-shot points come from a replay; the score shown is the
    // stored one.
    const DailyReplay replay = replayDailyRecord(DailyRecord{ranked->result.day, ranked->shots});
    return shareLine(ranked->result.day, ranked->result.score, replay.shotPoints, streakOn(dailyPlay.days, day), "");
}

std::string todaysShareLine() { return dailyShareLine(dailyToday()); }

Game regularRules() { return dailyPlay.active ? dailyPlay.regular : static_cast<const Game&>(gameState); }

// During a daily deal, effects draw from the stashed regular generator so they never consume the
// daily sequence that the queue colours and a replay depend on.
Random& cosmeticRandom() { return gameState.dailyDeal ? dailyPlay.regular.random : gameState.random; }

LiveEffects liveEffects() { return LiveEffects{&cosmeticRandom(), &gameState, &gameEvents}; }
