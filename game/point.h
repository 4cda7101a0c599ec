#pragma once
// A point of the 320 x 480 logical screen, origin at the top-left corner,
// y growing downwards: the coordinates every hit test and aim works in.
#include <cstdint>

struct LogicalPoint {
    int32_t x;
    int32_t y;
};
