// The screens drawn over the play screen: menu, name entry, score tables,
// game over and help.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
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

// Darkened play screen, a slowly colour-shifting background and the logo.
void drawBackdrop(const Scene& s, bool logo = true)
{
    const Presentation& p = s.presentation;
    const bool covered = pageCoversAll(s);
    recordBackdrop(covered);
    // Under a page that covers it the fade goes on unseen; its colour is
    // left out of the list, so the page's frames stay the same and are
    // not drawn again.
    if (covered) return;
    const PaletteColor from = paletteColor(p.shownTintFrom);
    const PaletteColor to = paletteColor(p.shownTintTo);
    const float mix = p.shownTintMix;
    recordColor(from.red * (1.0f - mix) + to.red * mix, from.green * (1.0f - mix) + to.green * mix,
                from.blue * (1.0f - mix) + to.blue * mix, 0.65f);
    drawTintedBackground(p.backgroundTexture);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (logo) recordShownParts(p.logoTexture, -140.0f, -210.0f, 140.0f, -75.0f);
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

std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The daily page, in the drawing frame's coordinates (y down; a row of
// the logical screen is y + 220). From the top: the band for the day's
// score table (the logo when there is none), the day turned by the arrows
// beside its title, its result, the streaks and bests, the chart of the
// last 30 days, the next board, the button, MENU and SHARE.
constexpr float kBandLeft = static_cast<float>(kDailyTableBand.left) + kScreenLeft;
constexpr float kBandTop = static_cast<float>(kDailyTableBand.top) + kScreenTop;
constexpr float kBandRight = static_cast<float>(kDailyTableBand.right) + kScreenLeft;
constexpr float kBandBottom = static_cast<float>(kDailyTableBand.bottom) + kScreenTop;
constexpr float kPanelTop = -44.0f;
constexpr float kPanelBottom = 160.0f;
// The chart: one column per day, oldest at the left, today at the right.
constexpr int32_t kChartDays = 30;
constexpr float kChartLeft = -135.0f;
constexpr float kChartColumn = 9.0f;  // 30 columns: 270 wide
constexpr float kChartBar = 7.0f;
constexpr float kChartTop = 100.0f;
constexpr float kChartBase = 136.0f;  // the bars stand on this line

std::string resultText(const DailyResult& result)
{
    std::string text = groupedNumber(result.score) + " IN " + std::to_string(result.shots) +
                       (result.shots == 1 ? " SHOT" : " SHOTS");
    return result.ended ? text : "PLAYING: " + text;
}

// Bars scaled to the best score in view, so a quiet month still reads. A
// day played for no points keeps a sliver, apart from a missed day, which
// is only a faint mark on the base line. The day shown is drawn in the
// focus colour.
void drawDailyChart(const std::vector<DailyResult>& results, int32_t today, int32_t shown)
{
    const std::vector<std::optional<int32_t>> scores = recentScores(results, today, kChartDays);
    int32_t most = 1;
    for (const std::optional<int32_t>& score : scores) {
        if (score) most = std::max(most, *score);
    }
    recordColor(1.0f, 1.0f, 1.0f, 0.35f);
    recordPlainQuad(kChartLeft - 2.0f, kChartBase, kChartLeft + kChartColumn * kChartDays, kChartBase + 1.0f);
    const int32_t count = static_cast<int32_t>(scores.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t day = today - (count - 1 - i);
        const float left = kChartLeft + kChartColumn * static_cast<float>(i);
        if (!scores[static_cast<size_t>(i)]) {
            if (day < kFirstDailyDay) continue;  // no board yet: nothing was missed
            recordColor(1.0f, 1.0f, 1.0f, 0.3f);
            recordPlainQuad(left + 2.0f, kChartBase + 3.0f, left + kChartBar - 2.0f, kChartBase + 5.0f);
            continue;
        }
        const float height = std::max(2.0f, (kChartBase - kChartTop) * static_cast<float>(*scores[static_cast<size_t>(i)]) /
                                                static_cast<float>(most));
        if (day == shown) {
            recordFocusColor();
        } else {
            recordColor(0.55f, 0.8f, 1.0f, 1.0f);
        }
        recordPlainQuad(left, kChartBase - height, left + kChartBar, kChartBase);
    }
    // Where the shown day stands, played or not.
    if (shown > today - count && shown <= today) {
        const float left = kChartLeft + kChartColumn * static_cast<float>(count - 1 - (today - shown));
        recordFocusColor();
        recordPlainQuad(left, kChartBase + 7.0f, left + kChartBar, kChartBase + 9.0f);
    }
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string dayAgeText(int32_t shown, int32_t today)
{
    if (shown == today) return "TODAY";
    if (shown == today - 1) return "YESTERDAY";
    return std::to_string(today - shown) + " DAYS AGO";
}

// The first card of the daily page, over the page dimmed: what the daily
// is before the first ranked game can be spent.
void drawDailyIntro(const Scene& s)
{
    const Font& font = s.presentation.font;
    const Font& small = s.presentation.smallFont;
    const auto x = [](int32_t logical) { return static_cast<float>(logical) + kScreenLeft; };
    const auto y = [](int32_t logical) { return static_cast<float>(logical) + kScreenTop; };
    recordIdentity();
    recordColor(0.0f, 0.0f, 0.0f, 0.6f);
    recordPlainQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    recordColor(0.05f, 0.05f, 0.12f, 0.95f);
    recordPlainQuad(x(kDailyIntroCard.left), y(kDailyIntroCard.top), x(kDailyIntroCard.right), y(kDailyIntroCard.bottom));
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordOutline(x(kDailyIntroCard.left), y(kDailyIntroCard.top), x(kDailyIntroCard.right), y(kDailyIntroCard.bottom));
    recordOutline(x(kDailyIntroOk.left), y(kDailyIntroOk.top), x(kDailyIntroOk.right), y(kDailyIntroOk.bottom));

    loadTextFrame();
    bindFont(font);
    const float top = -y(kDailyIntroCard.top);
    recordTextCentred(font, 0.8f, 0.0f, "THE DAILY BOARD", top - 14.0f);
    bindFont(small);
    static const char* const kLines[] = {
        "ONE BOARD FOR EVERYONE,",     "A NEW ONE AT 00:00 UTC.",      "",
        "HARD RULES: A SHOT THAT",     "CLEARS NOTHING ENDS THE GAME.", "",
        "YOUR FIRST GAME OF THE DAY",  "IS THE ONE THAT COUNTS.",      "",
        "AFTER IT, PRACTICE FREELY:",  "NOTHING OF PRACTICE IS KEPT.",
    };
    float line = top - 52.0f;
    for (const char* text : kLines) {
        if (*text) recordTextCentred(small, 0.7f, 0.0f, text, line);
        line -= *text ? 17.0f : 8.0f;
    }
    recordTextCentred(small, 0.9f, 0.0f, "GOT IT", -y(kDailyIntroOk.top) - 11.0f);
}

// The day's page: the day shown (today when it opens), its result, the
// streaks and bests, the chart, when the next board comes, and the way to
// play or practise the day.
void drawDailyPage(const Scene& s)
{
    const Font& font = s.presentation.font;
    const Font& small = s.presentation.smallFont;
    const int64_t now = s.midend.now.unixSeconds;
    const int32_t today = std::max(dayOfUnixTime(now), kFirstDailyDay);
    const int32_t shown = shownDailyDay(s.midend, s.midend.ui.dailyDay);
    std::vector<DailyResult> results;
    for (const DailyDay& d : s.midend.daily.days) results.push_back(d.result);
    const DailyStats stats = dailyStats(results, today);
    const DailyDay* played = dailyDayOf(s.midend, shown);

    // The band: the day's score table when there is one, else the logo.
    // The table may leave the text frame and any colour behind it.
    const bool table = recordDailyTable(s, shown, kBandLeft, kBandTop, kBandRight, kBandBottom);
    recordIdentity();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (!table) recordShownParts(s.presentation.logoTexture, -140.0f, -210.0f, 140.0f, -75.0f);

    recordColor(0.0f, 0.0f, 0.0f, 0.55f);
    recordPlainQuad(-156.0f, kPanelTop, 156.0f, kPanelBottom);
    drawDailyChart(results, today, shown);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordOutline(-120.0f, 165.0f, 120.0f, 205.0f);  // the play button: kDailyPageRows

    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    bindFont(font);
    const std::string title = "DAILY #" + std::to_string(shown);
    recordTextCentred(font, 0.9f, 0.0f, title.c_str(), 38.0f);
    bindFont(small);
    // The arrows turn the days as they turn the score pages: back to day 1,
    // forward to today and no further.
    if (shown > kFirstDailyDay) recordTextAt(small, 2.0f, -150.0f, "<", 42.0f);
    if (shown < today) recordTextAt(small, 2.0f, 128.0f, ">", 42.0f);
    const std::string date = dateOfDay(shown) + " UTC";
    recordTextCentred(small, 0.8f, 0.0f, date.c_str(), 15.0f);

    recordTextCentred(small, 0.7f, 0.0f, dayAgeText(shown, today).c_str(), -6.0f);
    // A clock set back before the last ranked day earns nothing: say so.
    std::string result = shown == today ? "NOT PLAYED YET" : "NOT PLAYED";
    const int32_t lastRanked = lastRankedDailyDay(s.midend);
    if (shown == today && today < lastRanked) result = "CLOCK BEHIND #" + std::to_string(lastRanked) + ": PRACTICE ONLY";
    if (played) result = resultText(played->result);
    // A long line gets a smaller size so that it fits a phone's width.
    recordTextCentred(small, result.size() > 24 ? 0.75f : 1.0f, 0.0f, result.c_str(), -22.0f);

    const std::string streaks =
        "STREAK " + std::to_string(stats.currentStreak) + "   BEST STREAK " + std::to_string(stats.bestStreak);
    recordTextCentred(small, 0.7f, 0.0f, streaks.c_str(), -48.0f);
    const std::string totals =
        "DAYS PLAYED " + std::to_string(stats.daysPlayed) + "   BEST SCORE " + groupedNumber(stats.bestScore);
    recordTextCentred(small, 0.7f, 0.0f, totals.c_str(), -64.0f);
    recordTextAt(small, 0.6f, kChartLeft - 2.0f, "LAST 30 DAYS", -84.0f);
    const std::string next = upper(nextBoardText(now)) + " (UTC)";
    recordTextCentred(small, 0.65f, 0.0f, next.c_str(), -145.0f);

    // What the button says is what it does (game/daily_play.h).
    recordTextCentred(small, 0.8f, 0.0f, dailyButtonLabel(s.midend, shown).c_str(), -175.0f);
    recordTextCentred(small, 1.25f, 0.0f, "MENU", -215.0f);
    if (played) recordTextCentred(small, 0.9f, 104.0f, "SHARE", -213.0f);
    if (!s.midend.dailyIntroSeen) drawDailyIntro(s);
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
    case DailyPage: drawBackdrop(s, false); drawDailyPage(s); break;  // its band holds the logo
    case BoardAsk: drawBackdrop(s); recordBoardAsk(s); break;
    case BoardName: drawBackdrop(s); recordBoardName(s); break;
    case GameOver: drawGameOver(s); break;
    default: break;  // the play screen has no overlay
    }
}
