#pragma once
// Builds the triangle strip of the bottom panel's curved edge into the
// presentation.
#include "render/presentation.h"

void buildGaugeStrip(Presentation& p);
