// A short notice over every screen: SOUND ON / SOUND OFF after the M key.
#include "game/state.h"
#include "render/display_list.h"
#include "render/quad.h"
#include "render/screen_layers.h"
#include "render/text.h"

void drawNotice()
{
    const GameState& gs = gameState;
    if (gs.soundNoticeFrames <= 0) return;
    recordIdentity();
    recordColor(0.0f, 0.0f, 0.0f, 0.75f);
    drawPlainQuad(-74.0f, -15.0f, 74.0f, 15.0f);
    bindFont(gs.smallFont);
    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawTextCentered(gs.smallFont, 1.0f, 0.0f, gs.soundNoticeOn ? "SOUND ON" : "SOUND OFF", 10.0f);
}
