#include "render/particles.h"

void drawParticles() {}
