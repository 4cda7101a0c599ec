#include "app/script.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "app/tick.h"
#include "game/actions.h"
#include "game/clock.h"
#include "game/daily_play.h"
#include "game/interface.h"
#include "game/state.h"
#include "render/presentation.h"

namespace {
uint32_t scriptTicks = 0;
uint32_t readScriptTicks() { return scriptTicks; }
int64_t scriptUnixTime = 0;
int64_t readScriptUnixTime() { return scriptUnixTime; }

// A tick as the paced loop runs it: 17 ms later than the last.
void tick()
{
    scriptTicks += 17;
    runTick(nullptr);
}

// The ticks a shot takes to resolve are a few hundred; the bound only
// stops a broken rule from hanging whoever plays the script.
void settle()
{
    for (int ticks = 0; ticks < 100000; ++ticks) {
        if (gameState.shotActive == 0 && gameState.busy == 0) return;
        tick();
    }
}

void act(Act a)
{
    Action action;
    action.act = a;
    doAction(action);
}

void shoot(int side, int lane, int pointer)
{
    Action action;
    action.act = Act::Shoot;
    action.side = static_cast<ShotSide>(side);
    action.lane = lane;
    action.pointer = pointer;
    doAction(action);
    settle();
}

void playOut()
{
    for (int shot = 0; shot < 500 && gameState.screen == Playing; ++shot) {
        shoot(shot % 4, 1 + (shot * 3) % 8, 0);
    }
}

bool step(const std::string& word)
{
    static const std::pair<const char*, Act> acts[] = {
        {"normal", Act::StartNormal}, {"hard", Act::StartHard}, {"timed", Act::StartTimed}, {"daily", Act::StartDaily},
        {"resume", Act::Resume},      {"pause", Act::Pause},    {"confirm", Act::Confirm},
        {"erase", Act::Erase},        {"help", Act::ShowHelp},  {"forward", Act::PageForward},
        {"back", Act::PageBack},      {"menu", Act::ToMenu},
    };
    for (const auto& [name, a] : acts) {
        if (word == name) {
            act(a);
            return true;
        }
    }
    if (word == "settle") {
        settle();
    } else if (word == "playout") {
        playOut();
    } else if (word.size() > 1 && word[0] == 't' && word.find_first_not_of("0123456789", 1) == std::string::npos) {
        const long ticks = std::strtol(word.c_str() + 1, nullptr, 10);
        for (long k = 0; k < ticks && k < 1000000; ++k) tick();
    } else if (word.size() == 6 && word.compare(0, 5, "type:") == 0) {
        Action action;
        action.act = Act::Type;
        action.code = static_cast<unsigned char>(word[5]);
        doAction(action);
    } else if (word.compare(0, 6, "clock:") == 0) {
        char* end = nullptr;
        const long long seconds = std::strtoll(word.c_str() + 6, &end, 10);
        if (end == word.c_str() + 6 || *end != 0) return false;
        scriptUnixTime = seconds;
        setUnixTimeSource(readScriptUnixTime);
    } else if (word.compare(0, 6, "shoot:") == 0) {
        int side = 0, lane = 0, pointer = 0;
        char end = 0;
        if (std::sscanf(word.c_str() + 6, "%d:%d:%d%c", &side, &lane, &pointer, &end) != 3) return false;
        shoot(side, lane, pointer);
    } else {
        return false;
    }
    return true;
}
}  // namespace

bool playScript(uint32_t seed, const std::string& script, void (*lastTick)())
{
    // The block pictures came with start-up and stay; the rest starts as a
    // first run does.
    std::vector<uint8_t> pixels[kBlockColors];
    for (int k = 0; k < kBlockColors; ++k) pixels[k] = std::move(gameState.blockPixels[k]);
    resetGameState();
    resetInterfaceState();
    resetPresentationSteps();
    resetDailyPlay();
    for (int k = 0; k < kBlockColors; ++k) gameState.blockPixels[k] = std::move(pixels[k]);
    gameState.playerName = "Player";
    for (auto& table : gameState.highScores) {
        for (HighScoreEntry& place : table) place = HighScoreEntry{"Player", -1};
    }
    gameState.random.reseed(seed);

    const TickSource before = currentTickSource();
    const UnixTimeSource wallClock = currentUnixTimeSource();
    scriptTicks = 1000;
    setTickSource(readScriptTicks);
    gameState.lastTick = scriptTicks;
    bool known = true;
    std::istringstream words(script);
    for (std::string word; known && words >> word;) known = step(word);
    if (lastTick) {
        scriptTicks += 17;
        lastTick();
    }
    setUnixTimeSource(wallClock);
    setTickSource(before);
    gameState.lastTick = currentTicks();
    return known;
}
