// A short notice over every screen: SOUND ON / SOUND OFF after the M key.
#include "game/state.h"
#include "render/display_list.h"
#include "render/drawn.h"
#include "render/quad.h"
#include "render/screen_layers.h"
#include "render/text.h"

void recordNotice()
{
    if (drawnPresentation().soundNoticeFrames <= 0) return;
    recordIdentity();
    recordColor(0.0f, 0.0f, 0.0f, 0.75f);
    recordPlainQuad(-74.0f, -15.0f, 74.0f, 15.0f);
    bindFont(drawnPresentation().smallFont);
    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordTextCentred(drawnPresentation().smallFont, 1.0f, 0.0f, drawnPresentation().soundNoticeOn ? "SOUND ON" : "SOUND OFF", 10.0f);
}
