#include "render/particles.h"

#include <algorithm>

#include "game/state.h"
#include "render/display_list.h"
#include "render/drawn.h"

void recordParticles()
{
    const GameState& gs = drawnGame();
    // Points carry their own colours; replay draws them untextured.
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordBind(0, 0);
    recordPoints(gs.particlePositions, gs.particleColors, std::min(gs.particleCount, kParticleCapacity));
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
}
