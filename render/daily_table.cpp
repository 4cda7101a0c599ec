#include "render/daily_table.h"

// No score server is known yet: there is never a table to show.
bool recordDailyTable(int32_t, float, float, float, float) { return false; }
