#include "render/gauge.h"

#include <cmath>

#include "game/state.h"

namespace {

// Height of the curved top edge at x = v: a quarter sine from 170 down to
// about 145. The coarse pi is part of the panel's look; keep it.
float curveTop(float v)
{
    return static_cast<float>(170.0 - 25.0 * std::sin((double{v} - 65.0) * 3.1415 * 0.5 / 25.0));
}

void appendVertex(GameState& gs, float x, float y, float s, float t)
{
    const int i = gs.gaugeVertexCount++;
    gs.gaugeVertices[2 * i] = x;
    gs.gaugeVertices[2 * i + 1] = y;
    gs.gaugeTexCoords[2 * i] = s;
    gs.gaugeTexCoords[2 * i + 1] = t;
}

}  // namespace

void buildGaugeStrip()
{
    GameState& gs = gameState;
    // Built from scratch each time, so a second call cannot run past the arrays.
    gs.gaugeVertexCount = 0;
    for (float u = 65.0f; u < 92.0f; u += 3.0f) {
        appendVertex(gs, u, 260.0f, 0.0f, 0.0f);
        appendVertex(gs, u, curveTop(u), 0.0f, 1.0f);
        appendVertex(gs, u + 3.0f, 260.0f, 1.0f, 0.0f);
        appendVertex(gs, u + 3.0f, curveTop(u + 3.0f), 1.0f, 1.0f);
    }
}
