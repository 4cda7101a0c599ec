#pragma once
// The game on screen: a Game (game/game.h), the player's tables and best
// scores, the particles and what bursts are made of. Only the tick's rule
// steps and doAction change it; drawing reads it. No SDL, GL or asset in
// here: the rules compile into a library that runs without a display.
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

constexpr int kParticleCapacity = 16384;
constexpr int kBurstTableSize = 32 * 32;
constexpr int kScoreTables = 3;
constexpr int kTablePlaces = 10;
constexpr int kNameCapacity = 100;      // 99 characters and the terminating NUL
constexpr int kHelpPages = 9;
constexpr int kBlockPicture = 64;     // block pictures are 64 x 64 RGBA

struct HighScoreEntry {
    std::string name;
    int32_t score = 0;  // -1 marks an empty place
};

// The particles: fixed arrays, laid out so GL can read them as they are.
struct ParticlePool {
    int32_t particleCount = 0;
    uint8_t particleColors[kParticleCapacity * 4] = {};
    float particleVelocities[kParticleCapacity * 2] = {};
    float particlePositions[kParticleCapacity * 2] = {};
};

// The game on screen (its Game part), with the player's tables and best
// scores, the particles and what bursts are made of beside it.
struct GameState : Game, ParticlePool {
    int32_t bestScore[3] = {};  // by GameMode 1..3, stored at index mode - 1

    // --- player name and score tables ---
    std::string playerName;
    HighScoreEntry highScores[kScoreTables][kTablePlaces];
    char nameBuffer[kNameCapacity] = {};
    int32_t nameLength = 0;

    // --- burst directions, indexed 32 * px + py ---
    float burstSin[kBurstTableSize] = {};
    float burstCos[kBurstTableSize] = {};

    // What a cleared block bursts into: each colour's 64 x 64 RGBA block
    // picture, bottom row first, or empty to burst in the plain palette
    // colour. Start-up copies them from the pictures it loads.
    std::vector<uint8_t> blockPixels[kBlockColors];
};

