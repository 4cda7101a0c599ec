#pragma once
// A running Quarv of a test's own: the midend on the heap (its particle
// pool makes it too big for a stack frame worth having) and the time the
// test runs it at. Each test makes a fresh one; nothing is shared.
#include <memory>

#include "midend/midend.h"

struct TestQuarv {
    std::unique_ptr<Midend> owned = std::make_unique<Midend>();
    Midend& m = *owned;
    Now now{1000, 0};
};
