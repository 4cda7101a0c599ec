#include "app/script.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include "app/tick.h"
#include "midend/actions.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "game/state.h"
#include "render/presentation.h"

namespace {
// A script plays on the caller's game, on clocks of its own.
struct ScriptRun {
    Midend& m;
    Presentation& p;
    Now now;
};

// A tick as the paced loop runs it: 17 ms later than the last.
void tick(ScriptRun& run)
{
    run.now.ticks += 17;
    runTick(run.m, run.p, run.now, nullptr);
}

// The ticks a shot takes to resolve are a few hundred; the bound only
// stops a broken rule from hanging whoever plays the script.
void settle(ScriptRun& run)
{
    for (int ticks = 0; ticks < 100000; ++ticks) {
        if (run.m.game.shotActive == 0 && run.m.game.busy == 0) return;
        tick(run);
    }
}

void act(ScriptRun& run, const Action& action) { doAction(run.m, action, run.now); }

void shoot(ScriptRun& run, int side, int lane, int pointer)
{
    Action action;
    action.act = Act::Shoot;
    action.side = static_cast<ShotSide>(side);
    action.lane = lane;
    action.pointer = pointer;
    act(run, action);
    settle(run);
}

void playOut(ScriptRun& run)
{
    for (int shot = 0; shot < 500 && run.m.game.screen == Playing; ++shot) {
        shoot(run, shot % 4, 1 + (shot * 3) % 8, 0);
    }
}

bool step(ScriptRun& run, const std::string& word)
{
    static const std::pair<const char*, Act> acts[] = {
        {"normal", Act::StartNormal}, {"hard", Act::StartHard}, {"timed", Act::StartTimed},
        {"resume", Act::Resume},      {"pause", Act::Pause},    {"confirm", Act::Confirm},
        {"erase", Act::Erase},        {"help", Act::ShowHelp},  {"forward", Act::PageForward},
        {"back", Act::PageBack},      {"menu", Act::ToMenu},
    };
    if (word == "daily") {
        // The player's way to today's board: the day's page (its first card
        // put away), then its button.
        act(run, Action{Act::StartDaily});
        if (!run.m.dailyIntroSeen) act(run, Action{Act::Confirm});
        act(run, Action{Act::StartDaily});
        return true;
    }
    for (const auto& [name, a] : acts) {
        if (word == name) {
            act(run, Action{a});
            return true;
        }
    }
    if (word == "settle") {
        settle(run);
    } else if (word == "playout") {
        playOut(run);
    } else if (word.size() > 1 && word[0] == 't' && word.find_first_not_of("0123456789", 1) == std::string::npos) {
        const long ticks = std::strtol(word.c_str() + 1, nullptr, 10);
        for (long k = 0; k < ticks && k < 1000000; ++k) tick(run);
    } else if (word.size() == 6 && word.compare(0, 5, "type:") == 0) {
        Action action;
        action.act = Act::Type;
        action.code = static_cast<unsigned char>(word[5]);
        act(run, action);
    } else if (word.compare(0, 6, "clock:") == 0) {
        char* end = nullptr;
        const long long seconds = std::strtoll(word.c_str() + 6, &end, 10);
        if (end == word.c_str() + 6 || *end != 0) return false;
        run.now.unixSeconds = seconds;
    } else if (word.compare(0, 6, "shoot:") == 0) {
        int side = 0, lane = 0, pointer = 0;
        char end = 0;
        if (std::sscanf(word.c_str() + 6, "%d:%d:%d%c", &side, &lane, &pointer, &end) != 3) return false;
        shoot(run, side, lane, pointer);
    } else {
        return false;
    }
    return true;
}
}  // namespace

bool playScript(Midend& m, Presentation& p, Now now, uint32_t seed, const std::string& script, LastTick lastTick)
{
    // The block pictures came with start-up and stay; the rest starts as a
    // first run does.
    std::vector<uint8_t> pixels[kBlockColors];
    for (int k = 0; k < kBlockColors; ++k) pixels[k] = std::move(m.game.blockPixels[k]);
    // Built in place: a Midend is too big for a temporary on the stack.
    m.~Midend();
    new (&m) Midend();
    p.restartFadeAndNotice();
    for (int k = 0; k < kBlockColors; ++k) m.game.blockPixels[k] = std::move(pixels[k]);
    m.game.playerName = "Player";
    for (auto& table : m.game.highScores) {
        for (HighScoreEntry& place : table) place = HighScoreEntry{"Player", -1};
    }
    m.game.random.reseed(seed);

    ScriptRun run{m, p, Now{1000, now.unixSeconds}};
    m.game.lastTick = run.now.ticks;
    bool known = true;
    std::istringstream words(script);
    for (std::string word; known && words >> word;) known = step(run, word);
    if (lastTick) {
        run.now.ticks += 17;
        lastTick(m, p, run.now);
    }
    // Play goes on at the caller's time.
    m.game.lastTick = now.ticks;
    return known;
}
