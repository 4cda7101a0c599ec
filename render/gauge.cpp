#include "render/gauge.h"

#include <cmath>

#include "render/presentation.h"

namespace {

// Height of the curved top edge at x = v: a quarter sine from 170 down to
// about 145. The coarse pi is part of the panel's look; keep it.
float curveTop(float v)
{
    return static_cast<float>(170.0 - 25.0 * std::sin((double{v} - 65.0) * 3.1415 * 0.5 / 25.0));
}

void appendVertex(Presentation& p, float x, float y, float s, float t)
{
    const int i = p.gaugeVertexCount++;
    p.gaugeVertices[2 * i] = x;
    p.gaugeVertices[2 * i + 1] = y;
    p.gaugeTexCoords[2 * i] = s;
    p.gaugeTexCoords[2 * i + 1] = t;
}

}  // namespace

void buildGaugeStrip(Presentation& p)
{
    // Built from scratch each time, so a second call cannot run past the arrays.
    p.gaugeVertexCount = 0;
    for (float u = 65.0f; u < 92.0f; u += 3.0f) {
        appendVertex(p, u, 260.0f, 0.0f, 0.0f);
        appendVertex(p, u, curveTop(u), 0.0f, 1.0f);
        appendVertex(p, u + 3.0f, 260.0f, 1.0f, 0.0f);
        appendVertex(p, u + 3.0f, curveTop(u + 3.0f), 1.0f, 1.0f);
    }
}
