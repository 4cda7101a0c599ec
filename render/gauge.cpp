#include "render/gauge.h"

void buildGaugeStrip() {}
