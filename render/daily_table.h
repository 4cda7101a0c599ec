#pragma once
// The day's score table on the daily page: drawn into the band the page
// keeps for it.
#include <cstdint>

// Records the table of `day` inside the band (the drawing frame's
// coordinates: x from left to right, y down from top to bottom; the text
// frame mirrors y). Called with the identity frame loaded; it may leave
// any frame, colour or binding behind, which the page sets again. False
// when there is no table to show: the page then fills the band itself.
bool recordDailyTable(int32_t day, float left, float top, float right, float bottom);
