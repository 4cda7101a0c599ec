#include "app/share.h"

#include "midend/daily_play.h"
#include "midend/interface.h"
#include "render/presentation.h"

namespace {
// Two seconds: long enough to read a sentence.
constexpr int32_t kShareNoticeFrames = 120;
}  // namespace

void showShareNotice(const std::string& notice)
{
    presentation.noticeText = notice;
    presentation.soundNoticeFrames = kShareNoticeFrames;
}

void shareShownDay(const Midend& m)
{
    const std::string line = dailyShareLine(m, shownDailyDay(m, m.ui.dailyDay));
    const std::string notice = line.empty() ? "PLAY THIS DAY'S BOARD FIRST" : shareText(line);
    if (!notice.empty()) showShareNotice(notice);
}
