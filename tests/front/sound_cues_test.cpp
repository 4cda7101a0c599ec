// Which effects a frame calls for, from the rules' record and the screens
// before and after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/sound_cues.h"
#include "midend/interface.h"
#include "game/state.h"
#include "render/presentation.h"
#include "tests/support/test_screen.h"

namespace {

std::string names(const std::vector<SoundCue>& cues)
{
    std::string out;
    // Joins cue names with single spaces, so an empty list gives "" and matches the cases that
    // expect no sound.
    for (SoundCue cue : cues) out += std::string(out.empty() ? "" : " ") + kSoundCueNames[cue];
    return out;
}

// One resolved shot with the given group count and points; zero points also marks it a miss, as in
// "free miss".
GameEvents resolved(int32_t groups, int32_t matchPoints)
{
    GameEvents ev;
    ev.shotsResolved = 1;
    ev.groups = groups;
    ev.matchPoints = matchPoints;
    ev.miss = matchPoints == 0;
    return ev;
}

// Screen record marked valid; the "first frame" case instead passes ScreenSeen{}, which this
// helper never marks, and expects no cue.
ScreenSeen seen(ScreenState screen, int32_t pageIndex = 0, int32_t timeLeft = 0)
{
    ScreenSeen s;
    s.valid = true;
    s.screen = screen;
    s.pageIndex = pageIndex;
    s.timeLeft = timeLeft;
    return s;
}

// One row: events and the prior screen go straight to soundCues, now alters the midend before the
// call, and expected is the space-joined cue names.
struct Case {
    const char* name;
    GameEvents events;
    ScreenSeen before;
    std::function<void(Midend&)> now;  // from a Playing NORMAL game
    const char* expected;
};

TEST(SoundCues, EachFrameCallsForItsEffects)
{
    // Returns a changed copy, so the shared none and resolved values stay unchanged for later
    // rows.
    auto with = [](GameEvents ev, auto change) {
        change(ev);
        return ev;
    };
    auto screen = [](ScreenState s, int32_t page = 0) {
        return [s, page](Midend& m) {
            m.game.screen = s;
            m.ui.pageIndex = page;
        };
    };
    // Mode defaults to Timed so clock rows need only timeLeft; passing Normal checks that the same
    // drop gives no tick.
    auto timed = [](int32_t timeLeft, GameMode mode = Timed) {
        return [timeLeft, mode](Midend& m) {
            m.game.mode = mode;
            m.game.timeLeft = timeLeft;
        };
    };
    auto playing = [](Midend&) {};
    const GameEvents none;
    const ScreenSeen play = seen(Playing);
    // Points set the clear level: 3 gives clear1, 5 and 7 give clear2, two groups with 6 give
    // clear3 and three with 11 give clear4. Clock rows expect a tick when time goes from at least
    // 5000 to under it, or from at least 1000 to under it, as 5200 to 4990 or 1000 to 983. They
    // expect none for 6000 to 5000, 900 to 883, a clear that raised 3010 to 3950, or a prior Menu
    // screen.
    const Case cases[] = {
        {"nothing happened", none, play, playing, ""},
        {"fired", with(none, [](GameEvents& e) { e.shotsFired = 1; }), play, playing, "shot"},
        {"lane pushed", with(none, [](GameEvents& e) { e.lanePushes = 1; }), play, playing, "push"},
        {"line of three", resolved(1, 3), play, playing, "settle clear1"},
        {"line of four", resolved(1, 5), play, playing, "settle clear2"},
        {"plus shape", resolved(1, 7), play, playing, "settle clear2"},
        {"two lines of three", resolved(2, 6), play, playing, "settle clear3"},
        {"combo", resolved(3, 11), play, playing, "settle clear4"},
        {"free miss", resolved(0, 0), play, playing, "settle miss"},
        {"costly miss", with(resolved(0, 0), [](GameEvents& e) { e.missCost = true; }), play, playing,
         "settle misscost"},
        {"fall and HARD game over",
         with(resolved(0, 0), [](GameEvents& e) { e.blocksFallen = 2; e.gameOver = true; }), play,
         screen(GameOver), "settle miss fall gameover"},
        {"board cleared",
         with(resolved(1, 3), [](GameEvents& e) { e.gameOver = true; e.complete = true; }), play,
         screen(GameOver), "settle clear1 complete"},
        {"clock ran out", with(none, [](GameEvents& e) { e.gameOver = true; }), play, screen(GameOver),
         "gameover"},

        {"menu row", none, seen(Menu), playing, "tap"},
        {"pause button", none, play, screen(Menu), "tap"},
        {"score table arrow", none, seen(Scores, 0), screen(Scores, 2), "tap"},
        {"score table menu button", none, seen(Scores, 1), screen(Menu, 1), "tap"},
        {"help page turned", none, seen(Help, 2), screen(Help, 3), "page"},
        {"help closed", none, seen(Help, kHelpPages - 1), screen(Menu, kHelpPages), "tap"},
        {"daily page turned a day", none, seen(DailyPage),
         [](Midend& m) { m.game.screen = DailyPage; m.ui.dailyDay = 16; }, "tap"},
        {"name entry, new best", none, seen(GameOver),
         [](Midend& m) { m.game.screen = NameEntry; m.game.score = 900; m.game.bestScore[0] = 900; }, "best"},
        {"name entry, below the best", none, seen(GameOver),
         [](Midend& m) { m.game.screen = NameEntry; m.game.score = 800; m.game.bestScore[0] = 900; }, "tap"},
        {"name confirmed", none, seen(NameEntry), screen(Menu), "tap"},
        {"first frame", none, ScreenSeen{}, screen(Help, 3), ""},

        {"5 s left", none, seen(Playing, 0, 5200), timed(4990), "tick"},
        {"exactly 5 s, then less", none, seen(Playing, 0, 5000), timed(4999), "tick"},
        {"not yet 5 s", none, seen(Playing, 0, 6000), timed(5000), ""},
        {"1 s left", none, seen(Playing, 0, 1000), timed(983), "tick"},
        {"below the last second", none, seen(Playing, 0, 900), timed(883), ""},
        {"a clear wound the clock back", resolved(1, 3), seen(Playing, 0, 3010), timed(3950),
         "settle clear1"},
        {"NORMAL has no clock", none, seen(Playing, 0, 5200), timed(4990, Normal), ""},
        {"resumed from the menu", none, seen(Menu, 0, 5200), timed(4990), "tap"},
    };
    // Each row gets a fresh TestQuarv reset to Playing NORMAL before now runs, so no row sees
    // another's changes; c.name labels a failure.
    for (const Case& c : cases) {
        TestQuarv q;
        Midend& m = q.m;
        m.game.screen = Playing;
        m.game.mode = Normal;
        c.now(m);
        EXPECT_EQ(names(soundCues(c.events, c.before, m)), c.expected) << c.name;
    }
}

}  // namespace
