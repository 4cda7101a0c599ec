#pragma once
// The day's page and its first card: recording steps that read the scene
// and change nothing. The pieces worth checking alone are declared here
// too.
#include <cstdint>
#include <string>
#include <vector>

#include "midend/board_client.h"
#include "render/scene.h"

// The day's page over its own backdrop (nothing of the paused game shows):
// the table's band, the day shown with its result, the streaks, the chart
// of the last 30 days beside everyone's scores, the countdown, and the
// buttons. The first card goes over it until it is put away.
void recordDailyPage(const Scene& s);

// Today's UTC day of the month on the menu's calendar (the picture leaves
// it blank).
void recordMenuCalendarDay(const Scene& s);

// --- everyone's scores ---

// The band that holds `score`, or -1.
int32_t bandOfScore(const std::vector<ScoreBand>& bands, int32_t score);

// How many bands the histogram draws: up to the last that counts anyone,
// and at least up to the marked one (-1: none), so that an empty top end
// does not squeeze the bars.
int32_t bandsInView(const std::vector<ScoreBand>& bands, int32_t marked);

