#pragma once
#include <cstdint>

// Appends one particle while the pool has room; false when it is full.
bool addParticle(const uint8_t rgba[4], float vx, float vy, float x, float y);

// 28 to 35 slow particles of one colour (components 0..1) at a board point.
void spawnBurst(float red, float green, float blue, float x, float y);

// Moves, fades and removes particles; once per frame on Playing and GameOver.
void updateParticles();
