#include "app/share.h"

#include "game/daily_play.h"
#include "game/interface.h"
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

void shareShownDay()
{
    const std::string line = dailyShareLine(shownDailyDay(interfaceState.dailyDay));
    const std::string notice = line.empty() ? "PLAY THIS DAY'S BOARD FIRST" : shareText(line);
    if (!notice.empty()) showShareNotice(notice);
}
