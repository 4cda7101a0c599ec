#pragma once
// Draws every live particle as a smoothed point, in board space.
void recordParticles();
