// A short notice over every screen: SOUND ON / SOUND OFF after the M key,
// or what Share did.
#include <string>

#include "render/scene.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/quad.h"
#include "render/screen_layers.h"
#include "render/text.h"

void recordNotice(const Scene& s)
{
    if (s.presentation.soundNoticeFrames <= 0) return;
    recordIdentity();
    recordColor(0.0f, 0.0f, 0.0f, 0.75f);
    const std::string& other = s.presentation.noticeText;
    const char* text = !other.empty() ? other.c_str() : s.presentation.soundNoticeOn ? "SOUND ON" : "SOUND OFF";
    // The sound's box as it always was; a longer notice gets a wider one.
    const float half = other.empty() ? 74.0f : textWidth(s.presentation.smallFont, text) * 0.8f / 2.0f + 10.0f;
    // On the daily page the middle holds the day's date and result, and the
    // countdown must stay in view: the notice goes over the charts.
    const float y = s.midend.game.screen == DailyPage ? 103.0f : 0.0f;
    recordPlainQuad(-half, y - 15.0f, half, y + 15.0f);
    bindFont(s.presentation.smallFont);
    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordTextCentred(s.presentation.smallFont, other.empty() ? 1.0f : 0.8f, 0.0f, text, 10.0f - y);
}
