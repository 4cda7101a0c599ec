#pragma once
// What a drawing step reads: the running game (its midend) and the
// presentation, both read-only, so that the compiler holds every drawing
// step to changing nothing.
#include "midend/midend.h"
#include "render/presentation.h"

struct Scene {
    const Midend& midend;
    const Presentation& presentation;
};
