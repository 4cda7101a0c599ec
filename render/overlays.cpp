// The screens drawn over the play screen: menu, name entry, score tables,
// game over and help.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/scene.h"
#include "midend/actions.h"
#include "game/board.h"
#include "game/clock.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "game/palette.h"
#include "game/state.h"
#include "render/daily_page.h"
#include "render/daily_table.h"
#include "render/display_list.h"
#include "render/quad.h"
#include "render/screen_layers.h"
#include "render/text.h"

namespace {
void drawFullScreenPicture(const std::unique_ptr<Texture>& picture)
{
    recordShownParts(picture, kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
}

// An opaque help page hides everything under it.
bool pageCoversAll(const Scene& s)
{
    const GameState& gs = s.midend.game;
    const int32_t page = s.midend.ui.pageIndex;
    if (gs.screen != Help || page < 0 || page >= kHelpPages) return false;
    const std::unique_ptr<Texture>& picture = s.presentation.helpTextures[page];
    return picture && picture->opaque;
}

// The full-screen background in the current colour. Replay may draw it
// from a copy filtered once over the picture's pixels (the commands up to
// the count in the marker are the fallback).
void drawTintedBackground(const std::unique_ptr<Texture>& background)
{
    DisplayList& list = recordingList();
    const size_t marker = list.commands.size();
    recordBackground();
    recordShownParts(background, kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    list.commands[marker].i[0] = static_cast<int32_t>(list.commands.size() - marker - 1);
    list.commands[marker].i[1] = background && background->opaque ? 1 : 0;
}

// The background in the backdrop's slowly shifting colour.
void drawShiftingBackground(const Scene& s)
{
    const Presentation& p = s.presentation;
    const PaletteColor from = paletteColor(p.shownTintFrom);
    const PaletteColor to = paletteColor(p.shownTintTo);
    const float mix = p.shownTintMix;
    recordColor(from.red * (1.0f - mix) + to.red * mix, from.green * (1.0f - mix) + to.green * mix,
                from.blue * (1.0f - mix) + to.blue * mix, 0.65f);
    drawTintedBackground(p.backgroundTexture);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// Darkened play screen, a slowly colour-shifting background and the logo.
void drawBackdrop(const Scene& s)
{
    const bool covered = pageCoversAll(s);
    recordBackdrop(covered);
    // Under a page that covers it the fade goes on unseen; its colour is
    // left out of the list, so the page's frames stay the same and are
    // not drawn again.
    if (covered) return;
    drawShiftingBackground(s);
    recordShownParts(s.presentation.logoTexture, -140.0f, -210.0f, 140.0f, -75.0f);
}

// The day's page stands on its own: the background over black, with
// nothing of the paused game under it (as under an opaque help page, the
// play screen is left out of the frame).
void drawPageBackdrop(const Scene& s)
{
    recordBackdrop(true);
    recordColor(0.0f, 0.0f, 0.0f, 1.0f);
    recordPlainQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    drawShiftingBackground(s);
}

// Keys and pads show where they stand. Logical rectangles round the
// buttons of the menu picture, in the order of kMenuFocusOrder.
constexpr Rect kFocusFrames[kMenuFocusPlaces] = {
    {198, 217, 282, 318},  // RESUME: the right half's circle and words
    {9, 171, 159, 217},    {9, 219, 159, 265}, {9, 267, 159, 313},
    {9, 315, 159, 361},    {9, 371, 159, 417}, {9, 421, 159, 467},
};
constexpr float kFrameLine = 2.0f;

// Yellow stands apart from the buttons' dark faces and the tinted backdrop.
void recordFocusColor() { recordColor(1.0f, 0.85f, 0.2f, 1.0f); }

// A frame of bars `line` thick inside the logical rectangle grown by `grow`.
void drawFrameBars(const Rect& r, float grow, float line)
{
    const float left = static_cast<float>(r.left) + kScreenLeft - grow;
    const float top = static_cast<float>(r.top) + kScreenTop - grow;
    const float right = static_cast<float>(r.right) + kScreenLeft + grow;
    const float bottom = static_cast<float>(r.bottom) + kScreenTop + grow;
    recordPlainQuad(left, top, right, top + line);
    recordPlainQuad(left, bottom - line, right, bottom);
    recordPlainQuad(left, top + line, left + line, bottom - line);
    recordPlainQuad(right - line, top + line, right, bottom - line);
}

// A dark rim round the bright frame keeps it apart from every tint of the
// backdrop, the yellow one included.
void drawFocusFrame(const Scene& s)
{
    const Rect& r = kFocusFrames[menuFocusPlace(s.midend)];
    recordColor(0.0f, 0.0f, 0.0f, 0.75f);
    drawFrameBars(r, 1.0f, kFrameLine + 2.0f);
    recordFocusColor();
    drawFrameBars(r, 0.0f, kFrameLine);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string gameTypeName(int32_t mode)
{
    switch (mode) {
    case Normal: return "NORMAL";
    case Hard: return "HARD";
    case Timed: return "TIMED";
    default: return "";
    }
}

void drawMenu(const Scene& s)
{
    const GameState& gs = s.midend.game;
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawFullScreenPicture(s.presentation.buttonsTexture);
    drawFullScreenPicture(s.presentation.buttonTextTexture);
    // The resume button has the right half of the menu text picture to
    // itself. Without a game the right half starts games by height like the
    // left, so nothing there may invite a tap.
    const bool resumable = canResume(s.midend);
    if (bindPicture(s.presentation.menuTextTexture)) {
        recordPicturePart(kScreenLeft, kScreenTop, 0.0f, kScreenBottom, 0.0f, 1.0f, 0.5f, 0.0f);
        if (resumable) recordPicturePart(0.0f, kScreenTop, kScreenRight, kScreenBottom, 0.5f, 1.0f, 1.0f, 0.0f);
    }
    recordMenuCalendarDay(s);
    recordIdentity();
    if (s.midend.ui.menuFocusShown) drawFocusFrame(s);
    if (!resumable) return;
    loadTextFrame();
    bindFont(s.presentation.smallFont);
    recordTextAt(s.presentation.smallFont, 0.65f, 50.0f, "TAP TO RESUME", -240.0f);
    // Which game RESUME brings back: a paused daily, or the regular game.
    const std::string paused =
        resumesDaily(s.midend) ? "DAILY #" + std::to_string(unfinishedDailyDay(s.midend)) : gameTypeName(gs.mode);
    recordTextCentred(s.presentation.smallFont, 0.7f, 80.0f, paused.c_str(), -100.0f);
}

// The name box runs from x -22 to 128; the typed name and the caret share it.
constexpr float kNameLeft = -22.0f;
constexpr float kNameScale = 0.75f;
constexpr float kCaretWidth = 1.5f;
constexpr float kNameRoom = 150.0f - kCaretWidth - 3.0f;

float nameWidth(const Scene& s, const std::string& text) { return textWidth(s.presentation.font, text.c_str()) * kNameScale; }

const char* gameTypeLine(int32_t mode)
{
    switch (mode) {
    case Normal: return "GAME TYPE: NORMAL";
    case Hard: return "GAME TYPE: HARD";
    case Timed: return "GAME TYPE: TIME";
    default: return nullptr;
    }
}

void drawNameEntry(const Scene& s)
{
    const GameState& gs = s.midend.game;
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordOutline(-22.0f, -28.0f, 128.0f, 2.0f);

    // A terminated copy: the buffer is only ever read up to its end.
    char name[kNameCapacity];
    std::memcpy(name, gs.nameBuffer, sizeof name);
    name[kNameCapacity - 1] = '\0';
    // The character a pad offers stands at the caret, underlined (a space
    // shows as its line alone), and the caret after it.
    const bool offering = s.midend.ui.nameOffer >= 32;
    const char offer[2] = {offering ? static_cast<char>(s.midend.ui.nameOffer) : '\0', '\0'};
    const float offerWidth = offering ? std::max(nameWidth(s, offer), 6.0f) : 0.0f;
    // The end of a long name, so the letter just typed is always in view,
    // and the caret after it inside the box.
    const std::string shown = fitTextEnd(s.presentation.font, kNameScale, name, kNameRoom - offerWidth);
    const float offerX = kNameLeft + nameWidth(s, shown) + 1.0f;
    const float caretX = offerX + offerWidth;
    recordPlainQuad(caretX, -26.0f, caretX + kCaretWidth, 0.0f);
    if (offering) {
        recordFocusColor();
        recordPlainQuad(offerX, -2.0f, caretX - 1.0f, 0.0f);
    }

    bindFont(s.presentation.font);
    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordTextAt(s.presentation.font, kNameScale, kNameLeft, shown.c_str(), 28.0f);
    if (offering) {
        recordFocusColor();
        recordTextAt(s.presentation.font, kNameScale, offerX - 1.0f, offer, 28.0f);
        recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (gs.blocksOnBoard == 0) {
        recordTextCentred(s.presentation.font, 1.8f, 0.0f, "COMPLETE!", -120.0f);
    } else {
        recordTextAt(s.presentation.font, 2.0f, -120.0f, "GAME", -90.0f);
        recordTextAt(s.presentation.font, 2.0f, -80.0f, "OVER", -160.0f);
    }
    bindFont(s.presentation.smallFont);
    recordTextAt(s.presentation.smallFont, 0.65f, 40.0f, "TAP TO CONTINUE", -240.0f);
    const int32_t* best = bestScoreFor(gs, gs.mode);
    if (best && gs.score == *best) recordTextCentred(s.presentation.smallFont, 0.9f, 55.0f, "NEW HIGHSCORE!", 60.0f);
    char line[64];
    std::snprintf(line, sizeof line, "QUARV CLEARED:   %i", static_cast<int>(gs.cleared));
    recordTextCentred(s.presentation.smallFont, 0.75f, 52.0f, line, -38.0f);
    std::snprintf(line, sizeof line, "FINAL SCORE:   %i", static_cast<int>(gs.score));
    recordTextCentred(s.presentation.smallFont, 0.75f, 52.0f, line, -6.0f);
    if (const char* type = gameTypeLine(gs.mode)) recordTextCentred(s.presentation.smallFont, 0.75f, 52.0f, type, -70.0f);
}

// Score table rows: the name from x -80, the score ending at 60.
constexpr float kRowLeft = -80.0f;
constexpr float kRowScale = 0.95f;
constexpr float kRowGap = 6.0f;

void drawScores(const Scene& s)
{
    const GameState& gs = s.midend.game;
    const bool known = s.midend.ui.pageIndex >= 0 && s.midend.ui.pageIndex < kScoreTables;
    // Input keeps the index in range; a damaged save file shows table 0.
    const HighScoreEntry* table = gs.highScores[known ? s.midend.ui.pageIndex : 0];
    int filled = 0;
    while (filled < kTablePlaces && table[filled].score >= 0) ++filled;

    if (filled > 0) {
        recordColor(0.0f, 0.0f, 0.0f, 0.5f);
        recordPlainQuad(-85.0f, -35.0f, 65.0f, 25.0f * filled - 32.0f);
        loadTextFrame();
        recordColor(1.0f, 1.0f, 1.0f, 1.0f);
        bindFont(s.presentation.smallFont);
    } else {
        loadTextFrame();
        recordColor(1.0f, 1.0f, 1.0f, 1.0f);
        bindFont(s.presentation.smallFont);
        recordTextCentred(s.presentation.smallFont, 1.0f, -7.0f, "NO SCORES", -30.0f);
    }
    for (int i = 0; i < filled; ++i) {
        const float y = 35.0f - 25.0f * i;
        const std::string score = formatThousands(table[i].score);
        // A long name is cut short of its score; the table keeps it whole.
        const float scoreLeft = 60.0f - textWidth(s.presentation.smallFont, score.c_str()) * kRowScale;
        const std::string name = fitTextStart(s.presentation.smallFont, kRowScale, table[i].name, scoreLeft - kRowGap - kRowLeft);
        recordTextAt(s.presentation.smallFont, kRowScale, kRowLeft, name.c_str(), y);
        recordTextRight(s, kRowScale, 60.0f, score.c_str(), y);
    }
    recordTextAt(s.presentation.smallFont, 2.0f, -144.0f, "<", -200.0f);
    recordTextAt(s.presentation.smallFont, 2.0f, 112.0f, ">", -200.0f);
    recordTextCentred(s.presentation.smallFont, 1.25f, 0.0f, "MENU", -215.0f);
    bindFont(s.presentation.font);
    static const char* const titles[kScoreTables] = {"NORMAL", "HARD", "TIMED"};
    if (known) recordTextCentred(s.presentation.font, 0.8f, -7.0f, titles[s.midend.ui.pageIndex], 77.0f);
}

// A daily game's end: why it ended, what it made, and the way on.
void drawDailyOver(const Scene& s)
{
    const GameState& gs = s.midend.game;
    const DailyPlay& daily = s.midend.daily;
    recordColor(0.0f, 0.0f, 0.0f, 0.75f);
    recordPlainQuad(-130.0f, -120.0f, 130.0f, 40.0f);
    bindFont(s.presentation.font);
    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordTextCentred(s.presentation.font, 0.85f, 0.0f, gs.blocksOnBoard == 0 ? "BOARD CLEARED" : "NOTHING CLEARED",
                      108.0f);
    bindFont(s.presentation.smallFont);
    const std::string which = (daily.practice ? "PRACTICE #" : "DAILY #") + std::to_string(daily.day);
    recordTextCentred(s.presentation.smallFont, 0.7f, 0.0f, which.c_str(), 72.0f);
    const DailyDay* ranked = daily.practice ? nullptr : dailyDayOf(s.midend, daily.day);
    const int32_t shots = ranked ? ranked->result.shots : daily.practiceShots;
    const std::string made = groupedNumber(gs.score) + " IN " + std::to_string(shots) + (shots == 1 ? " SHOT" : " SHOTS");
    recordTextCentred(s.presentation.smallFont, 1.0f, 0.0f, made.c_str(), 46.0f);
    recordTextCentred(s.presentation.smallFont, 0.75f, 0.0f,
                      s.presentation.touchFirst ? "TAP TO GO ON" : "SPACE TO GO ON", -10.0f);
}

void drawGameOver(const Scene& s)
{
    const GameState& gs = s.midend.game;
    if (s.midend.daily.active) {
        drawDailyOver(s);
        return;
    }
    recordColor(0.0f, 0.0f, 0.0f, 0.7f);
    if (gs.blocksOnBoard == 0) {
        recordPlainQuad(-100.0f, -75.0f, 100.0f, 53.0f);
    } else {
        recordPlainQuad(-100.0f, -130.0f, 100.0f, 58.0f);
    }
    bindFont(s.presentation.font);
    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (gs.blocksOnBoard == 0) {
        recordTextCentred(s.presentation.font, 1.18f, 0.0f, "COMPLETE", 65.0f);
    } else {
        recordTextAt(s.presentation.font, 1.75f, -95.0f, "GAME", 125.0f);
        recordTextAt(s.presentation.font, 1.75f, -65.0f, "OVER", 75.0f);
    }
    bindFont(s.presentation.smallFont);
    recordTextCentred(s.presentation.smallFont, 1.0f, 0.0f, "TAP TO CONTINUE", -10.0f);
}

void drawHelp(const Scene& s)
{
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (s.midend.ui.pageIndex >= 0 && s.midend.ui.pageIndex < kHelpPages) drawFullScreenPicture(s.presentation.helpTextures[s.midend.ui.pageIndex]);
    loadTextFrame();
    bindFont(s.presentation.smallFont);
    recordTextAt(s.presentation.smallFont, 0.65f, 40.0f, "TAP TO CONTINUE", -240.0f);
    recordTextAt(s.presentation.smallFont, 1.25f, -155.0f, "X", -220.0f);
}
}  // namespace

void recordOverlay(const Scene& s)
{
    const GameState& gs = s.midend.game;
    recordIdentity();
    switch (gs.screen) {
    case Menu: drawBackdrop(s); drawMenu(s); break;
    case NameEntry: drawBackdrop(s); drawNameEntry(s); break;
    case Scores: drawBackdrop(s); drawScores(s); break;
    case Help: drawBackdrop(s); drawHelp(s); break;
    case DailyPage: drawPageBackdrop(s); recordDailyPage(s); break;
    case BoardAsk: drawBackdrop(s); recordBoardAsk(s); break;
    case BoardName: drawBackdrop(s); recordBoardName(s); break;
    case GameOver: drawGameOver(s); break;
    default: break;  // the play screen has no overlay
    }
}
