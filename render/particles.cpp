#include "render/scene.h"
#include "render/particles.h"

#include <algorithm>

#include "game/state.h"
#include "render/display_list.h"

void recordParticles(const Scene& s)
{
    const GameState& gs = s.midend.game;
    // Points carry their own colours; replay draws them untextured.
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordBind(0, 0);
    recordPoints(gs.particlePositions, gs.particleColors, std::min(gs.particleCount, kParticleCapacity));
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
}
