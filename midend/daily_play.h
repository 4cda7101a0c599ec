#pragma once
// The daily side of the midend: the day book's rules (which day is
// ranked, what its result is, which day the page shows and what its button
// does) and a daily game on screen beside the regular one (starting, going
// on, practising, pausing, leaving). Their data is DailyPlay in
// midend/midend.h. While a daily game is on screen the regular game waits
// there as a value, so the save always gets it exactly as it stood when
// DAILY was chosen. A daily game itself is its record of lanes: it is
// reopened by replaying the record, and every change to the records asks
// the platform to write the daily file (Effects::writeDailyFile).
#include <cstdint>
#include <string>
#include <vector>

#include "game/daily.h"
#include "game/daily_stats.h"
#include "game/effects.h"
#include "game/posting.h"
#include "game/state.h"
#include "midend/midend.h"

// The UTC day of the wall clock (game/clock.h); 0 before day 1.
int32_t dailyToday(const Midend& m);

// The ranked game of a day, or null.
DailyDay* dailyDayOf(Midend& m, int32_t day);
const DailyDay* dailyDayOf(const Midend& m, int32_t day);

// Today's ranked game has been played to its end, and none is unfinished.
bool todaysDailyEnded(const Midend& m);

// A ranked daily game has been started and has not ended.
bool hasUnfinishedDaily(const Midend& m);

// RESUME on the menu brings back a paused ranked daily (rather than the
// regular game): it was the game paused last and has not ended.
bool resumesDaily(const Midend& m);
// Its day, or 0.
int32_t unfinishedDailyDay(const Midend& m);
// The latest day with a ranked game, or 0: no day before it gets one.
int32_t lastRankedDailyDay(const Midend& m);

// DAILY on the menu. An unfinished ranked game (of today, or of an earlier
// day it was started on) goes on where it was. Otherwise today gets its one
// ranked game, unless it has had it, or a later day already has one (a
// clock set back): then today's board is played for practice.
void startDaily(Midend& m);

// At start-up, once the save and the day book are read: a ranked game
// left unfinished by a quit or a kill while it was on screen reopens where
// it was. Not when the regular game was on screen (the save's screen is not
// the menu), nor when the daily was paused: RESUME on the menu brings that
// back. True when it reopened.
bool reopenDailyAtStart(Midend& m);

// The day the daily page shows when it was turned to `chosen`: today for
// 0, a day from 1 up to today otherwise.
int32_t shownDailyDay(const Midend& m, int32_t chosen);

// What the daily page's button does for the day shown, and what it says.
// Today's page and the page of an unfinished ranked game do what DAILY on
// the menu does (startDaily); any other earlier day is played for practice.
enum class DailyButton { PlayToday, GoOn, PractiseToday, PractiseEarlier };
DailyButton dailyButtonFor(const Midend& m, int32_t shownDay);
std::string dailyButtonLabel(const Midend& m, int32_t shownDay);
void playDailyButton(Midend& m, int32_t shownDay);

// The board of `day` (1 up to today) played for practice: nothing of the
// game is kept, and no result, streak or best changes.
void practiseDaily(Midend& m, int32_t day);

// Which game RESUME brings back: settings.txt keeps it, so it is asked
// for when it changes.
void setResumeDaily(Midend& m, bool daily);

// A shot of a daily game has just been launched (before it moves): a
// ranked game's record takes its lane.
void noteDailyShot(Midend& m, ShotSide side, int32_t lane);

// After a shot of a ranked daily game resolved: its result takes the score.
void updateDailyResult(Midend& m);

// Back to the regular game, on the menu: from the daily game's menu button
// and after its game over.
void leaveDaily(Midend& m);

// The share line (game/daily_stats.h) of a day's ranked game, its points
// replayed from its record; "" when the day has none.
std::string dailyShareLine(const Midend& m, int32_t day);
std::string todaysShareLine(const Midend& m);

// What the save writes as the game in progress: the regular game, also
// while a daily game is on screen.
const Game& regularRules(const Midend& m);

// The regular game's generator, which makes every cosmetic draw (bursts,
// fireworks, the backdrop's fade) whichever game is on screen.
Random& cosmeticRandom(Midend& m);

// The effects of live play on gameState: the particles, the events, the
// best scores and the cosmetic generator.
LiveEffects liveEffects(Midend& m);
