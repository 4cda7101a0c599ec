/*
 * Keeps the day book in m.daily.days, where each ranked day is found by its day number, and
 * switches the game on screen between the regular game and a daily one. Entering a daily, ranked
 * or practice, stores the regular game in daily.regular only when no daily is already active;
 * leaveDaily copies it back. A ranked game is never stored as a board: startDaily rebuilds it by
 * replaying the day's shots. noteDailyShot and updateDailyResult keep each record and its result
 * in step with play, and each change sets owed.writeDailyFile.
 */
#include "midend/daily_play.h"

#include <algorithm>

#include "game/day.h"

int32_t dailyToday(const Midend& m) { return dayOfUnixTime(m.now.unixSeconds); }

const DailyDay* dailyDayOf(const Midend& m, int32_t day)
{
    for (const DailyDay& d : m.daily.days) {
        if (d.result.day == day) return &d;
    }
    return nullptr;
}

DailyDay* dailyDayOf(Midend& m, int32_t day)
{
    // Shares the search with the const overload; the element found belongs to the non-const m
    // passed in.
    return const_cast<DailyDay*>(dailyDayOf(static_cast<const Midend&>(m), day));
}

namespace {
const DailyDay* unfinishedDay(const Midend& m)
{
    const DailyDay* latest = nullptr;
    for (const DailyDay& d : m.daily.days) {
        // Picks the unended day with the highest number: with days 5 and 7 both unended, day 7.
        if (!d.result.ended && (!latest || d.result.day > latest->result.day)) latest = &d;
    }
    return latest;
}

DailyDay* unfinishedDay(Midend& m) { return const_cast<DailyDay*>(unfinishedDay(static_cast<const Midend&>(m))); }

int32_t lastRankedDay(const Midend& m)
{
    int32_t last = 0;
    // 0 when the book is empty, so any today of 1 or more is not behind it.
    for (const DailyDay& d : m.daily.days) last = std::max(last, d.result.day);
    return last;
}
}  // namespace

bool hasUnfinishedDaily(const Midend& m) { return unfinishedDay(m) != nullptr; }

bool resumesDaily(const Midend& m) { return m.resumeDaily && !m.daily.active && hasUnfinishedDaily(m); }

int32_t unfinishedDailyDay(const Midend& m)
{
    const DailyDay* d = unfinishedDay(m);
    return d ? d->result.day : 0;
}

int32_t lastRankedDailyDay(const Midend& m) { return lastRankedDay(m); }

bool todaysDailyEnded(const Midend& m)
{
    const DailyDay* today = dailyDayOf(m, dailyToday(m));
    // Today's record must be ended, and no other day's game may be left open.
    return today && today->result.ended && !hasUnfinishedDaily(m);
}

void startDaily(Midend& m)
{
    GameState& gs = m.game;
    DailyPlay& dp = m.daily;
    // Only the first entry stores the regular game: going from a practice board to a ranked one
    // must not store the practice board in its place.
    if (!dp.active) dp.regular = gs;
    // A clock before the first daily day still gets a board to practise on.
    const int32_t today = std::max(dailyToday(m), kFirstDailyDay);
    DailyDay* ranked = unfinishedDay(m);
    // A fresh ranked day needs no open game, no record for today, and no later ranked day: with
    // today 12 and day 14 recorded (a clock set back), today is played for practice.
    if (!ranked && !dailyDayOf(m, today) && today >= lastRankedDay(m)) {
        DailyDay fresh;
        fresh.result.day = today;
        dp.days.push_back(fresh);
        m.owed.writeDailyFile = true;
        ranked = &dp.days.back();
    }
    dp.active = true;
    dp.practice = ranked == nullptr;
    // A paused daily, once back on screen, is paused no more.
    setResumeDaily(m, false);
    if (ranked) {
        dp.day = ranked->result.day;
        // A record the game cannot replay whole still counts as it stands.
        // Its last lane may have been written just before a kill: that shot
        // lands now, and may end the game, which then shows as ended.
        const DailyReplay replay = replayDailyRecord(DailyRecord{dp.day, ranked->shots});
        // Only the Game part is replaced; screen, particles and lastTick are set just after.
        static_cast<Game&>(gs) = replay.game;
        gs.particleCount = 0;
        gs.screen = replay.ended ? GameOver : Playing;
        // Copies the replayed score and end into the record, so a game ended by its last recorded
        // shot is written as ended.
        updateDailyResult(m);
        gs.lastTick = m.now.ticks;
    } else {
        practiseDaily(m, today);
    }
}

bool reopenDailyAtStart(Midend& m)
{
    if (m.game.screen != Menu || !hasUnfinishedDaily(m) || m.resumeDaily) return false;
    startDaily(m);
    return true;
}

void practiseDaily(Midend& m, int32_t day)
{
    GameState& gs = m.game;
    DailyPlay& dp = m.daily;
    if (!dp.active) dp.regular = gs;
    dp.active = true;
    dp.practice = true;
    dp.practiceShots = 0;
    // Keeps the day between the first daily day and today: asked for 99 with today 40, day 40 is
    // played.
    dp.day = std::clamp(day, kFirstDailyDay, std::max(dailyToday(m), kFirstDailyDay));
    newDailyGame(gs, dp.day);
    gs.particleCount = 0;
    gs.screen = Playing;
    gs.lastTick = m.now.ticks;
}

int32_t shownDailyDay(const Midend& m, int32_t chosen)
{
    const int32_t today = std::max(dailyToday(m), kFirstDailyDay);
    // 0 or less is the page's way of saying today.
    if (chosen <= 0) return today;
    return std::clamp(chosen, kFirstDailyDay, today);
}

DailyButton dailyButtonFor(const Midend& m, int32_t shownDay)
{
    const int32_t today = std::max(dailyToday(m), kFirstDailyDay);
    const int32_t shown = shownDailyDay(m, shownDay);
    const int32_t unfinished = unfinishedDailyDay(m);
    // With day 9 unfinished and today 10, pages 9 and 10 both go on with day 9; page 8 is
    // practice.
    if (unfinished != 0 && (shown == today || shown == unfinished)) return DailyButton::GoOn;
    if (shown < today) return DailyButton::PractiseEarlier;
    // The same test startDaily uses, so PlayToday is shown just when a fresh ranked day will be
    // made.
    if (!dailyDayOf(m, today) && today >= lastRankedDay(m)) return DailyButton::PlayToday;
    return DailyButton::PractiseToday;
}

std::string dailyButtonLabel(const Midend& m, int32_t shownDay)
{
    switch (dailyButtonFor(m, shownDay)) {
    case DailyButton::PlayToday: return "PLAY TODAY'S BOARD";
    case DailyButton::GoOn: {
        const int32_t unfinished = unfinishedDailyDay(m);
        if (unfinished == std::max(dailyToday(m), kFirstDailyDay)) return "GO ON WITH TODAY'S BOARD";
        return "GO ON WITH #" + std::to_string(unfinished);
    }
    case DailyButton::PractiseToday: return "PRACTICE TODAY'S BOARD";
    case DailyButton::PractiseEarlier: return "PRACTICE #" + std::to_string(shownDailyDay(m, shownDay));
    }
    return "";
}

void playDailyButton(Midend& m, int32_t shownDay)
{
    // Every other kind goes to startDaily, which itself decides between going on, a fresh ranked
    // day and today's practice.
    if (dailyButtonFor(m, shownDay) == DailyButton::PractiseEarlier) {
        practiseDaily(m, shownDailyDay(m, shownDay));
    } else {
        startDaily(m);
    }
}

void setResumeDaily(Midend& m, bool daily)
{
    // An unchanged value owes no settings write.
    if (m.resumeDaily == daily) return;
    m.resumeDaily = daily;
    m.owed.writeSettings = true;
}

void noteDailyShot(Midend& m, ShotSide side, int32_t lane)
{
    if (!m.daily.active) return;
    if (m.daily.practice) {
        m.daily.practiceShots += 1;
        return;
    }
    DailyDay* d = dailyDayOf(m, m.daily.day);
    if (!d) return;
    // The lane is recorded before the shot moves, so a kill mid-flight still leaves it in the
    // record.
    d->shots.push_back(DailyShot{side, lane});
    d->result.shots = static_cast<int32_t>(d->shots.size());
    m.owed.writeDailyFile = true;
}

void updateDailyResult(Midend& m)
{
    if (!m.daily.active || m.daily.practice) return;
    DailyDay* d = dailyDayOf(m, m.daily.day);
    if (!d) return;
    const GameState& gs = m.game;
    // NameEntry comes after the game is over, so it counts as ended too.
    const bool ended = gs.screen == GameOver || gs.screen == NameEntry;
    if (d->result.score == gs.score && d->result.ended == ended) return;
    d->result.score = gs.score;
    d->result.ended = ended;
    m.owed.writeDailyFile = true;
}

void leaveDaily(Midend& m)
{
    if (!m.daily.active) return;
    // Takes the last score before the regular game replaces the daily one.
    updateDailyResult(m);
    GameState& gs = m.game;
    static_cast<Game&>(gs) = m.daily.regular;
    m.daily.active = false;
    m.daily.practice = false;
    gs.screen = Menu;
    gs.lastTick = m.now.ticks;
}

std::string dailyShareLine(const Midend& m, int32_t day)
{
    const DailyDay* ranked = dailyDayOf(m, day);
    if (!ranked) return "";
    // The score comes from the stored result; the per-shot points are only known by replaying.
    const DailyReplay replay = replayDailyRecord(DailyRecord{ranked->result.day, ranked->shots});
    return shareLine(ranked->result.day, ranked->result.score, replay.shotPoints, streakOn(m.daily.days, day),
                     m.shareLink);
}

std::string todaysShareLine(const Midend& m) { return dailyShareLine(m, dailyToday(m)); }

const Game& regularRules(const Midend& m) { return m.daily.active ? m.daily.regular : static_cast<const Game&>(m.game); }

// With game.dailyDeal set, cosmetic draws use the waiting regular game's generator, so the daily
// game's own generator is not advanced by them.
Random& cosmeticRandom(Midend& m) { return m.game.dailyDeal ? m.daily.regular.random : m.game.random; }

LiveEffects liveEffects(Midend& m) { return LiveEffects{&cosmeticRandom(m), &m.game, &m.events}; }
