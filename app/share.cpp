#include "app/share.h"

#include "game/daily_play.h"
#include "render/presentation.h"

namespace {
// Two seconds: long enough to read a sentence.
constexpr int32_t kShareNoticeFrames = 120;
}  // namespace

void shareToday()
{
    const std::string line = todaysShareLine();
    std::string notice = "COPIED TO THE CLIPBOARD";
    if (line.empty()) {
        notice = "PLAY TODAY'S BOARD FIRST";
    } else if (!copyToClipboard(line, notice)) {
        notice = "NOT COPIED: " + notice;
    }
    presentation.noticeText = notice;
    presentation.soundNoticeFrames = kShareNoticeFrames;
}
