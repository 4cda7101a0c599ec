#pragma once
// Draws every live particle as a smoothed point, in board space.
#include "render/scene.h"

void recordParticles(const Scene& s);
