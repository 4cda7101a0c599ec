#pragma once
// What live play does beside the rules: the cosmetic draws (bursts,
// fireworks), the particles they fill, the events the listeners read, the
// best scores a game may raise and the push's trace lines on stdout. The
// rule functions take it as a parameter; a replay passes none, so it is
// quiet by construction and touches nothing outside its Game.
#include <cstdint>

class Random;
struct GameState;
struct GameEvents;

struct LiveEffects {
    Random* random = nullptr;     // the regular generator: every cosmetic draw
    GameState* shown = nullptr;   // particles, burst tables, block pictures, best scores
    GameEvents* events = nullptr;

    bool live() const { return shown != nullptr; }
};

// No effects at all: what a replay plays with.
constexpr LiveEffects kQuiet{};
