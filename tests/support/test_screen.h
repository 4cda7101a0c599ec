#pragma once
// A test's own Quarv and what its screen shows beside it (the fade, the
// notices, the pictures): the tick, the loop and the drawing steps take
// both. Each test makes a fresh one.
#include "render/presentation.h"
#include "tests/support/test_quarv.h"

struct TestScreen : TestQuarv {
    Presentation p;
};
