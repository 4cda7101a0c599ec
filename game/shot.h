#pragma once
#include <cstdint>

// Fires the next block into a lane (shotActive 0), pushes the lane
// (shotActive 1), or only repairs the colour queue (any other phase).
// pointer: logical coordinate along the lane's axis; only the launch uses it.
void shootBlock(int32_t side, int32_t lane, int32_t pointer);
