// The play screen: lane markers, blocks, the bottom panel with the next
// blocks, the score texts and the menu button.
#include <algorithm>
#include <cmath>
#include <string>

#include "render/scene.h"
#include "game/board.h"
#include "midend/daily_play.h"
#include "game/palette.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/quad.h"
#include "render/screen_layers.h"
#include "render/text.h"

namespace {
// The block picture of a colour, or an empty handle for a colour with none.
const std::unique_ptr<Texture>& blockPicture(const Scene& s, BlockColor color)
{
    static const std::unique_ptr<Texture> none;
    if (color < 1 || color > kBlockColors) return none;
    return s.presentation.colorTextures[color - 1];
}

void drawBlockPicture(const Scene& s, BlockColor color, float x1, float y1, float x2, float y2)
{
    if (bindPicture(blockPicture(s, color))) recordPicture(x1, y1, x2, y2);
}

// Progress of the shot's fades: 1 right after firing, 0 from frame 40 on.
// The clamp below 0 only matters for a damaged save; it keeps the preview
// arithmetic in range.
float shotFade(const Scene& s)
{
    return 1.0f - static_cast<float>(std::clamp(s.midend.game.busy, 0, 40)) / 40.0f;
}

void drawPanel(const Scene& s, float fade)
{
    const GameState& gs = s.midend.game;
    const PaletteColor next = paletteColor(gs.nextColor);
    if (gs.busy == 0) {
        recordColor(next.red, next.green, next.blue, 0.5f);
    } else {
        const PaletteColor shot = paletteColor(gs.shotColor);
        recordColor(fade * shot.red + (1.0f - fade) * next.red, fade * shot.green + (1.0f - fade) * next.green,
                    fade * shot.blue + (1.0f - fade) * next.blue, 0.5f);
    }
    if (!bindPicture(s.presentation.gradientTexture)) return;
    recordPicture(-160.0f, 170.0f, 70.0f, 260.0f);
    recordPicture(97.0f, 145.0f, 165.0f, 260.0f);
    const int count = std::clamp(s.presentation.gaugeVertexCount, 0, kGaugeCapacity);
    if (count > 0) {
        recordTranslate(5.0f, 0.0f);
        recordStrip(s.presentation.gaugeVertices, s.presentation.gaugeTexCoords, count);
        recordTranslate(-5.0f, 0.0f);
    }
}

void drawPreviews(const Scene& s, float fade)
{
    const GameState& gs = s.midend.game;
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (gs.busy == 0) {
        drawBlockPicture(s, gs.nextColor, 102.0f, 160.0f, 150.0f, 208.0f);
        drawBlockPicture(s, gs.afterNextColor, 114.0f, 220.0f, 138.0f, 244.0f);
        return;
    }
    drawBlockPicture(s, gs.shotColor, 102.0f, 160.0f, 150.0f, 208.0f);
    drawBlockPicture(s, gs.afterNextColor, 114.0f, 220.0f, 138.0f, 244.0f);
    // The new next block grows from the after-next slot into the next slot.
    const int x = static_cast<int>(fade * 12.0f + 102.0f);
    const int y = static_cast<int>(fade * 60.0f + 160.0f);
    const int side = static_cast<int>((1.0f - fade) * 24.0f + 24.0f);
    drawBlockPicture(s, gs.nextColor, static_cast<float>(x), static_cast<float>(y),
                     static_cast<float>(x + side), static_cast<float>(y + side));
}

// A number that ends at x = 85 whatever its length.
void drawNumberEndingAt85(const Scene& s, const std::string& number, float scale, float y)
{
    const Font& font = s.presentation.font;
    float width = textWidth(font, number.c_str()) * scale;
    // A damaged font may hold absurd glyph widths; never convert those to int.
    if (!(std::fabs(width) < 1.0e6f)) width = 0.0f;
    const float x = 85.0f - static_cast<float>(static_cast<int>(width));
    recordTextAt(font, scale, x, number.c_str(), y);
}

void drawScoreTexts(const Scene& s)
{
    const GameState& gs = s.midend.game;
    const Font& font = s.presentation.font;
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    bindFont(font);
    loadTextFrame();
    recordTextAt(font, 0.9f, -120.0f, "SCORE", -210.0f);
    const bool timed = gs.mode == Timed;
    if (gs.dailyDeal) {
        // A daily game has no best to chase here: its day, and whether it counts.
        recordTextAt(font, 0.64f, -145.0f, s.midend.daily.practice ? "PRACTICE" : "DAILY", -185.0f);
        drawNumberEndingAt85(s, "#" + std::to_string(s.midend.daily.day), 0.64f, -185.0f);
        drawNumberEndingAt85(s, formatThousands(gs.score), 0.9f, -210.0f);
        return;
    }
    if (timed) {
        recordTextAt(font, 0.64f, -125.0f, "TIME LEFT", -185.0f);
    } else {
        recordTextAt(font, 0.64f, -145.0f, "HIGHSCORE", -185.0f);
    }
    drawNumberEndingAt85(s, formatThousands(gs.score), 0.9f, -210.0f);
    if (timed) {
        drawNumberEndingAt85(s, formatTimeLeft(s), 0.64f, -185.0f);
    } else {
        // No game type chosen yet: no best score to show, so 0.
        const int32_t* best = bestScoreFor(gs, gs.mode);
        drawNumberEndingAt85(s, formatThousands(best ? *best : 0), 0.64f, -185.0f);
    }
}

// The keyboard's aim marker: a white frame round the border cell it stands
// on, faint while a shot runs and the keys wait.
void drawAimMarker(const Scene& s)
{
    const GameState& gs = s.midend.game;
    if (!s.midend.ui.aimMarkerShown || gs.screen != Playing) return;
    const int lane = std::clamp(s.midend.ui.aimLane, 1, 8);
    int column = lane;
    int row = lane;
    switch (s.midend.ui.aimSide) {
    case Left: column = 0; break;
    case Right: column = 9; break;
    case Bottom: row = 9; break;
    case Top:
    default: row = 0; break;
    }
    const float x = static_cast<float>(32 * column - 160);
    const float y = static_cast<float>(32 * row - 160);
    recordColor(1.0f, 1.0f, 1.0f, gs.busy == 0 ? 0.9f : 0.35f);
    recordPlainQuad(x + 1.0f, y + 1.0f, x + 31.0f, y + 3.0f);
    recordPlainQuad(x + 1.0f, y + 29.0f, x + 31.0f, y + 31.0f);
    recordPlainQuad(x + 1.0f, y + 3.0f, x + 3.0f, y + 29.0f);
    recordPlainQuad(x + 29.0f, y + 3.0f, x + 31.0f, y + 29.0f);
}
}  // namespace

void recordLaneMarkers(const Scene& s)
{
    drawAimMarker(s);
    recordColor(0.0f, 0.0f, 1.0f, 1.0f);
    if (!bindPicture(s.presentation.particleTexture)) return;
    for (int k = 0; k < 8; ++k) {
        const float e = static_cast<float>(-107 + 32 * k);
        recordPicture(-149.0f, e - 10.0f, -139.0f, e);
        recordPicture(e - 10.0f, -149.0f, e, -139.0f);
        recordPicture(138.0f, e - 10.0f, 148.0f, e);
        recordPicture(e - 10.0f, 138.0f, e, 148.0f);
    }
}

void recordBoardStart(const Scene&) { recordColor(1.0f, 1.0f, 1.0f, 1.0f); }

void recordBlock(const Scene& s, int column, int row)
{
    const GameState& gs = s.midend.game;
    const bool aiming = s.midend.ui.hoverRow != -1 || s.midend.ui.hoverCol != -1;
    if (aiming && s.midend.ui.holdFrames > 6 && gs.busy == 0 && gs.screen == Playing) {
        // The aimed line keeps full brightness, the rest of the board dims.
        if (column == s.midend.ui.hoverCol || row == s.midend.ui.hoverRow) {
            recordColor(1.0f, 1.0f, 1.0f, 1.0f);
        } else {
            recordColor(0.5f, 0.5f, 0.5f, 1.0f);
        }
    }
    const Cell& cell = gs.board[column][row];
    const float x = static_cast<float>(cell.x);
    const float y = static_cast<float>(cell.y);
    drawBlockPicture(s, cell.color, x, y, x + 32.0f, y + 32.0f);
}

void recordHud(const Scene& s)
{
    recordIdentity();
    const float fade = shotFade(s);
    drawPanel(s, fade);
    drawPreviews(s, fade);
    drawScoreTexts(s);
}

void recordMenuButton(const Scene&)
{
    recordIdentity();
    recordColor(1.0f, 1.0f, 1.0f, 0.8f);
    recordPlainQuad(-153.0f, 236.0f, -149.0f, 251.0f);
    recordPlainQuad(-145.0f, 236.0f, -141.0f, 251.0f);
}
