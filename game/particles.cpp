#include "game/particles.h"

#include "game/state.h"

bool addParticle(const uint8_t rgba[4], float vx, float vy, float x, float y)
{
    (void)rgba; (void)vx; (void)vy; (void)x; (void)y;
    return false;
}

void spawnBurst(float red, float green, float blue, float x, float y)
{
    (void)red; (void)green; (void)blue; (void)x; (void)y;
}

void updateParticles() {}
