/*
 * Turns the day the daily page shows into a share line and shows what came of sharing it as a
 * timed notice.
 */
#include "app/share.h"

#include "midend/daily_play.h"
#include "midend/interface.h"
#include "render/presentation.h"

namespace {
// Two seconds: long enough to read a sentence.
constexpr int32_t kShareNoticeFrames = 120;
}  // namespace

void showShareNotice(Presentation& p, const std::string& notice)
{
    p.noticeText = notice;
    p.soundNoticeFrames = kShareNoticeFrames;
}

void shareShownDay(const Midend& m, Presentation& p)
{
    const std::string line = dailyShareLine(m, shownDailyDay(m, m.ui.dailyDay));
    const std::string notice = line.empty() ? "PLAY THIS DAY'S BOARD FIRST" : shareText(line);
    // An empty notice means the platform reports the outcome itself later, so nothing is shown
    // now.
    if (!notice.empty()) showShareNotice(p, notice);
}
