#pragma once
// The particles: cosmetic only. Bursts draw from the regular generator
// they are given; nothing here changes a rule.
#include <cstdint>

#include "game/state.h"

// Appends one particle while the pool has room; false when it is full.
bool addParticle(ParticlePool& pool, const uint8_t rgba[4], float vx, float vy, float x, float y);

// 28 to 35 slow particles of one colour (components 0..1) at a board point.
void spawnBurst(ParticlePool& pool, Random& random, float red, float green, float blue, float x, float y);

// Moves, fades and removes particles; once per frame on Playing and GameOver.
// A particle that flies into a block of `board` is removed.
void updateParticles(ParticlePool& pool, const Game& board);
