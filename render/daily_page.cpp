// The day's page, drawn in the drawing frame's coordinates (y down) from a
// layout kept in logical points (x 0..320, y 0..480, as the page's action
// rows in midend/actions.cpp), so that what is drawn and what a tap hits
// come from the same numbers.
#include "render/daily_page.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/day.h"
#include "game/daily_stats.h"
#include "game/palette.h"
#include "game/state.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "render/daily_table.h"
#include "render/display_list.h"
#include "render/quad.h"
#include "render/screen_layers.h"
#include "render/text.h"

namespace {
constexpr float X(float logical) { return logical + kScreenLeft; }
constexpr float Y(float logical) { return logical + kScreenTop; }
// The text frame mirrors y, and a text's y is the top of its line.
constexpr float T(float logical) { return -(logical + kScreenTop); }

// The small font's line is 20 units high at scale 1.
constexpr float kSmallLine = 20.0f;

// --- the layout, in logical points ---

constexpr float kPanelTop = 176.0f;
constexpr float kPanelBottom = 398.0f;
constexpr float kTitleTop = 182.0f;
constexpr float kDateTop = 213.0f;
constexpr float kResultTop = 230.0f;
constexpr float kStreaksTop = 254.0f;
constexpr float kTotalsTop = 268.0f;
// The charts: a heading, the bars, the ends of the axis, and a legend.
constexpr float kChartHeadTop = 289.0f;
constexpr float kBarsTop = 306.0f;
constexpr float kBarsBase = 340.0f;
constexpr float kAxisTextTop = 351.0f;
constexpr float kLegendTop = 364.0f;
constexpr float kCountdownTop = 380.0f;
// The player's chart alone spans the panel; beside everyone's scores it
// takes the left part.
constexpr float kChartLeft = 25.0f;
constexpr float kChartRightAlone = 295.0f;
constexpr float kChartRightShared = 166.0f;
constexpr float kHistogramLeft = 184.0f;
constexpr float kHistogramRight = 304.0f;
constexpr int32_t kChartDays = 30;

void focusColor() { recordColor(1.0f, 0.85f, 0.2f, 1.0f); }
void chartColor() { recordColor(0.55f, 0.8f, 1.0f, 1.0f); }
void everyoneColor() { recordColor(0.8f, 0.8f, 0.88f, 0.85f); }

// Bars `line` thick round a logical box.
void frameBars(const BoardBox& b, float line)
{
    const float left = X(static_cast<float>(b.left)), top = Y(static_cast<float>(b.top));
    const float right = X(static_cast<float>(b.right)), bottom = Y(static_cast<float>(b.bottom));
    recordPlainQuad(left, top, right, top + line);
    recordPlainQuad(left, bottom - line, right, bottom);
    recordPlainQuad(left, top + line, left + line, bottom - line);
    recordPlainQuad(right - line, top + line, right, bottom - line);
}

// Every button of the page looks the same: a dark face, a light frame and
// its label centred; a button with nothing to do is dimmed. Records in the
// drawing frame and leaves the text frame loaded with the small font.
void drawButton(const Scene& s, const BoardBox& b, const char* label, float scale, bool enabled = true)
{
    recordIdentity();
    recordColor(0.06f, 0.07f, 0.12f, 0.92f);
    recordPlainQuad(X(static_cast<float>(b.left)), Y(static_cast<float>(b.top)), X(static_cast<float>(b.right)),
                    Y(static_cast<float>(b.bottom)));
    recordColor(1.0f, 1.0f, 1.0f, enabled ? 0.75f : 0.25f);
    frameBars(b, 1.5f);
    loadTextFrame();
    bindFont(s.presentation.smallFont);
    recordColor(1.0f, 1.0f, 1.0f, enabled ? 1.0f : 0.35f);
    const float middle = static_cast<float>(b.left + b.right) / 2.0f;
    const float height = static_cast<float>(b.top + b.bottom) / 2.0f - kSmallLine * scale / 2.0f;
    recordTextCentred(s.presentation.smallFont, scale, X(middle), label, T(height));
}

// A scale that fits `text` into `room` units, `scale` at most.
float fittingScale(const Font& font, const std::string& text, float scale, float room)
{
    const float width = textWidth(font, text.c_str());
    return width * scale > room && width > 0.0f ? room / width : scale;
}

std::string resultText(const DailyResult& result)
{
    std::string text = groupedNumber(result.score) + " IN " + std::to_string(result.shots) +
                       (result.shots == 1 ? " SHOT" : " SHOTS");
    return result.ended ? text : "PLAYING: " + text;
}

std::string dayAgeText(int32_t shown, int32_t today)
{
    if (shown == today) return "TODAY";
    if (shown == today - 1) return "YESTERDAY";
    return std::to_string(today - shown) + " DAYS AGO";
}

// A legend: small swatches, each before its word, centred between left and
// right. Quads in the drawing frame first, then the words in the text frame.
struct LegendEntry {
    float red, green, blue, alpha;
    float swatchHeight;
    const char* word;
};
void drawLegend(const Scene& s, const std::vector<LegendEntry>& entries, float left, float right)
{
    const Font& small = s.presentation.smallFont;
    constexpr float kScale = 0.5f, kSwatch = 6.0f, kAfterSwatch = 3.0f, kBetween = 9.0f;
    float width = 0.0f;
    for (const LegendEntry& e : entries) width += kSwatch + kAfterSwatch + textWidth(small, e.word) * kScale + kBetween;
    width -= kBetween;
    const float middle = kLegendTop + kSmallLine * kScale / 2.0f;
    float x = (left + right - width) / 2.0f;
    std::vector<float> wordsAt;
    recordIdentity();
    for (const LegendEntry& e : entries) {
        recordColor(e.red, e.green, e.blue, e.alpha);
        recordPlainQuad(X(x), Y(middle - e.swatchHeight / 2.0f), X(x + kSwatch), Y(middle + e.swatchHeight / 2.0f));
        x += kSwatch + kAfterSwatch;
        wordsAt.push_back(x);
        x += textWidth(small, e.word) * kScale + kBetween;
    }
    loadTextFrame();
    bindFont(small);
    recordColor(1.0f, 1.0f, 1.0f, 0.8f);
    for (size_t k = 0; k < entries.size(); ++k) recordTextAt(small, kScale, X(wordsAt[k]), entries[k].word, T(kLegendTop));
}

// The player's last 30 days between left and right: one column a day,
// today at the right, bars scaled to the best score in view (written at
// the top line, so the bars read as points). A day played for no points
// keeps a sliver, apart from a missed day, a faint mark under the base
// line; the day shown is in the focus colour, marked under its column.
void drawDailyChart(const Scene& s, const std::vector<DailyResult>& results, int32_t today, int32_t shown, float left,
                    float right)
{
    const Font& small = s.presentation.smallFont;
    const std::vector<std::optional<int32_t>> scores = recentScores(results, today, kChartDays);
    int32_t most = 0;
    for (const std::optional<int32_t>& score : scores) {
        if (score) most = std::max(most, *score);
    }
    const float column = (right - left) / static_cast<float>(kChartDays);
    const float bar = std::max(1.0f, column - 2.0f);
    const float tall = kBarsBase - kBarsTop;
    recordIdentity();
    recordColor(1.0f, 1.0f, 1.0f, 0.35f);
    recordPlainQuad(X(left - 2.0f), Y(kBarsBase), X(right), Y(kBarsBase + 1.0f));
    // The scale's line at the best in view.
    recordColor(1.0f, 1.0f, 1.0f, 0.15f);
    recordPlainQuad(X(left - 2.0f), Y(kBarsTop), X(right), Y(kBarsTop + 0.5f));
    const int32_t count = static_cast<int32_t>(scores.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t day = today - (count - 1 - i);
        const float at = left + column * static_cast<float>(i);
        const std::optional<int32_t>& score = scores[static_cast<size_t>(i)];
        if (!score) {
            if (day < kFirstDailyDay) continue;  // no board yet: nothing was missed
            recordColor(1.0f, 1.0f, 1.0f, 0.3f);
            recordPlainQuad(X(at + 1.0f), Y(kBarsBase + 3.0f), X(at + std::max(2.0f, bar - 1.0f)), Y(kBarsBase + 5.0f));
            continue;
        }
        const float height = most > 0 ? std::max(2.0f, tall * static_cast<float>(*score) / static_cast<float>(most)) : 2.0f;
        if (day == shown) {
            focusColor();
        } else {
            chartColor();
        }
        recordPlainQuad(X(at), Y(kBarsBase - height), X(at + bar), Y(kBarsBase));
    }
    // Where the shown day stands, played or not.
    if (shown > today - count && shown <= today) {
        const float at = left + column * static_cast<float>(count - 1 - (today - shown));
        focusColor();
        recordPlainQuad(X(at), Y(kBarsBase + 7.0f), X(at + bar), Y(kBarsBase + 9.0f));
    }

    loadTextFrame();
    bindFont(small);
    recordColor(1.0f, 1.0f, 1.0f, 0.8f);
    recordTextAt(small, 0.6f, X(left - 2.0f), "LAST 30 DAYS", T(kChartHeadTop));
    recordTextRight(s, 0.5f, X(right), groupedNumber(most).c_str(), T(kBarsTop - 11.0f));
    // The first and last dates of the month shown; before day 1 there is
    // no date to give.
    const std::string first = dateOfDay(std::max(today - (kChartDays - 1), kFirstDailyDay));
    recordTextAt(small, 0.5f, X(left - 2.0f), first.c_str(), T(kAxisTextTop));
    recordTextRight(s, 0.5f, X(right), dateOfDay(today).c_str(), T(kAxisTextTop));
    drawLegend(s,
               {{0.55f, 0.8f, 1.0f, 1.0f, 7.0f, "SCORE"},
                {1.0f, 1.0f, 1.0f, 0.4f, 2.0f, "MISSED"},
                {1.0f, 0.85f, 0.2f, 1.0f, 7.0f, "DAY SHOWN"}},
               left, right);
}

// Everyone's scores on the day shown, as the server counted them in fixed
// bands: the player's band in the focus colour, and how many the player
// beat. Too few results leave a short line.
void drawEveryone(const Scene& s, const DayTable& table, const DailyDay* played, float left, float right)
{
    const Font& small = s.presentation.smallFont;
    const float middle = (left + right) / 2.0f;
    loadTextFrame();
    bindFont(small);
    recordColor(1.0f, 1.0f, 1.0f, 0.8f);
    recordTextAt(small, 0.6f, X(left), "EVERYONE", T(kChartHeadTop));
    if (table.bands.empty()) {
        recordTextCentred(small, 0.55f, X(middle), "TOO FEW RESULTS YET", T((kBarsTop + kBarsBase) / 2.0f - 5.0f));
        return;
    }
    const std::vector<ScoreBand>& bands = table.bands;
    const int32_t marked = played ? bandOfScore(bands, played->result.score) : -1;
    const int32_t shown = bandsInView(bands, marked);
    int32_t most = 1;
    for (int32_t k = 0; k < shown; ++k) most = std::max(most, bands[static_cast<size_t>(k)].count);
    const float column = (right - left) / static_cast<float>(shown);
    const float bar = std::max(1.0f, column * 0.8f);
    const float tall = kBarsBase - kBarsTop;
    recordIdentity();
    recordColor(1.0f, 1.0f, 1.0f, 0.35f);
    recordPlainQuad(X(left), Y(kBarsBase), X(right), Y(kBarsBase + 1.0f));
    for (int32_t k = 0; k < shown; ++k) {
        const int32_t count = bands[static_cast<size_t>(k)].count;
        if (count <= 0) continue;
        if (k == marked) {
            focusColor();
        } else {
            everyoneColor();
        }
        const float height = std::max(2.0f, tall * static_cast<float>(count) / static_cast<float>(most));
        const float at = left + column * static_cast<float>(k);
        recordPlainQuad(X(at), Y(kBarsBase - height), X(at + bar), Y(kBarsBase));
    }
    if (marked >= 0) {
        const float at = left + column * static_cast<float>(marked);
        focusColor();
        recordPlainQuad(X(at), Y(kBarsBase + 7.0f), X(at + bar), Y(kBarsBase + 9.0f));
    }

    loadTextFrame();
    bindFont(small);
    recordColor(1.0f, 1.0f, 1.0f, 0.8f);
    const std::string of = std::to_string(table.bandsOf) + (table.bandsOf == 1 ? " RESULT" : " RESULTS");
    recordTextRight(s, 0.5f, X(right), of.c_str(), T(kChartHeadTop + 1.0f));
    const ScoreBand& last = bands[static_cast<size_t>(shown - 1)];
    const std::string top = last.to < 0 ? groupedNumber(last.from) + "+" : groupedNumber(last.to + 1);
    recordTextAt(small, 0.5f, X(left), groupedNumber(bands.front().from).c_str(), T(kAxisTextTop));
    recordTextRight(s, 0.5f, X(right), top.c_str(), T(kAxisTextTop));
    const int32_t better = played && played->result.ended ? betterThanPercent(table) : -1;
    if (better >= 0) {
        focusColor();
        const std::string line = "BETTER THAN " + std::to_string(better) + " %";
        recordTextCentred(small, 0.6f, X(middle), line.c_str(), T(kLegendTop - 1.0f));
    }
}

// The first card of the daily page, over the page dimmed: what the daily
// is before the first ranked game can be spent.
void drawDailyIntro(const Scene& s)
{
    const Font& font = s.presentation.font;
    const Font& small = s.presentation.smallFont;
    const BoardBox& card = kDailyIntroCard;
    recordIdentity();
    recordColor(0.0f, 0.0f, 0.0f, 0.6f);
    recordPlainQuad(kScreenLeft, kScreenTop, kScreenRight, kScreenBottom);
    recordColor(0.05f, 0.05f, 0.12f, 0.95f);
    recordPlainQuad(X(static_cast<float>(card.left)), Y(static_cast<float>(card.top)), X(static_cast<float>(card.right)),
                    Y(static_cast<float>(card.bottom)));
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    frameBars(card, 1.0f);

    loadTextFrame();
    bindFont(font);
    const float top = static_cast<float>(card.top);
    recordTextCentred(font, 0.8f, 0.0f, "THE DAILY BOARD", T(top + 14.0f));
    bindFont(small);
    static const char* const kLines[] = {
        "ONE BOARD FOR EVERYONE,",     "A NEW ONE AT 00:00 UTC.",      "",
        "HARD RULES: A SHOT THAT",     "CLEARS NOTHING ENDS THE GAME.", "",
        "YOUR FIRST GAME OF THE DAY",  "IS THE ONE THAT COUNTS.",      "",
        "AFTER IT, PRACTICE FREELY:",  "NOTHING OF PRACTICE IS KEPT.",
    };
    float line = top + 52.0f;
    for (const char* text : kLines) {
        if (*text) recordTextCentred(small, 0.7f, 0.0f, text, T(line));
        line += *text ? 17.0f : 8.0f;
    }
    drawButton(s, kDailyIntroOk, "GOT IT", 0.9f);
}
}  // namespace

int32_t bandOfScore(const std::vector<ScoreBand>& bands, int32_t score)
{
    for (size_t k = 0; k < bands.size(); ++k) {
        if (score >= bands[k].from && (bands[k].to < 0 || score <= bands[k].to)) return static_cast<int32_t>(k);
    }
    return -1;
}

int32_t bandsInView(const std::vector<ScoreBand>& bands, int32_t marked)
{
    int32_t last = marked;
    for (size_t k = 0; k < bands.size(); ++k) {
        if (bands[k].count > 0) last = std::max(last, static_cast<int32_t>(k));
    }
    return std::max(1, std::min(last + 1, static_cast<int32_t>(bands.size())));
}

// The player's place says how many scored more; ties below it cannot be
// told apart, so they count as beaten. Nobody else: nothing to say.
void recordDailyPage(const Scene& s)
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
    const bool table = recordDailyTable(s, shown, X(static_cast<float>(kDailyTableBand.left)),
                                        Y(static_cast<float>(kDailyTableBand.top)),
                                        X(static_cast<float>(kDailyTableBand.right)),
                                        Y(static_cast<float>(kDailyTableBand.bottom)));
    recordIdentity();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (!table) recordShownParts(s.presentation.logoTexture, -140.0f, -210.0f, 140.0f, -75.0f);

    recordColor(0.0f, 0.0f, 0.0f, 0.35f);
    recordPlainQuad(X(4.0f), Y(kPanelTop), X(316.0f), Y(kPanelBottom));
    // Once a server said how everyone scored (or that too few did), that
    // stands beside the player's chart; until then the chart has the width.
    const DayTable* dayTable = s.midend.board.serverKnown ? dayTableOf(s.midend, shown) : nullptr;
    const bool everyone = dayTable && (!dayTable->bands.empty() || dayTable->tooFew);
    drawDailyChart(s, results, today, shown, kChartLeft, everyone ? kChartRightShared : kChartRightAlone);
    if (everyone) drawEveryone(s, *dayTable, played, kHistogramLeft, kHistogramRight);

    // The arrows turn the days as they turn the score pages: back to day 1,
    // forward to today and no further.
    drawButton(s, kDailyBackButton, "<", 1.2f, shown > kFirstDailyDay);
    drawButton(s, kDailyForwardButton, ">", 1.2f, shown < today);

    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    bindFont(font);
    const std::string title = "DAILY #" + std::to_string(shown);
    recordTextCentred(font, 0.9f, 0.0f, title.c_str(), T(kTitleTop));
    bindFont(small);
    const std::string date = dateOfDay(shown) + " UTC   " + dayAgeText(shown, today);
    recordTextCentred(small, 0.7f, 0.0f, date.c_str(), T(kDateTop));
    // A clock set back before the last ranked day earns nothing: say so.
    std::string result = shown == today ? "NOT PLAYED YET" : "NOT PLAYED";
    const int32_t lastRanked = lastRankedDailyDay(s.midend);
    if (shown == today && today < lastRanked) result = "CLOCK BEHIND #" + std::to_string(lastRanked) + ": PRACTICE ONLY";
    if (played) result = resultText(played->result);
    // A long line gets a smaller size so that it fits a phone's width.
    recordTextCentred(small, fittingScale(small, result, 1.0f, 300.0f), 0.0f, result.c_str(), T(kResultTop));

    const std::string streaks =
        "STREAK " + std::to_string(stats.currentStreak) + "   BEST STREAK " + std::to_string(stats.bestStreak);
    recordTextCentred(small, 0.65f, 0.0f, streaks.c_str(), T(kStreaksTop));
    const std::string totals =
        "DAYS PLAYED " + std::to_string(stats.daysPlayed) + "   BEST SCORE " + groupedNumber(stats.bestScore);
    recordTextCentred(small, 0.65f, 0.0f, totals.c_str(), T(kTotalsTop));
    // A live countdown: the page is drawn again every second it changes.
    recordTextCentred(small, 0.7f, 0.0f, nextBoardText(now).c_str(), T(kCountdownTop));

    // What the button says is what it does (midend/daily_play.h).
    const std::string label = dailyButtonLabel(s.midend, shown);
    drawButton(s, kDailyPlayButton, label.c_str(), fittingScale(small, label, 0.8f, 220.0f));
    drawButton(s, kDailyMenuButton, "MENU", 0.9f);
    // Share only once the day shown has a result to share.
    drawButton(s, kDailyShareButton, "SHARE", 0.9f, played != nullptr);
    if (!s.midend.dailyIntroSeen) drawDailyIntro(s);
}

void recordMenuCalendarDay(const Scene& s)
{
    const std::string date = dateOfDay(dayOfUnixTime(s.midend.now.unixSeconds));
    if (date.size() != 10) return;  // before the first day the leaf stays blank
    const std::string day = date[8] == '0' ? date.substr(9) : date.substr(8);
    // The leaf's white under its header (tools/artgen/menu.cpp: the DAILY
    // row's icon, centred on 33, 338), in the header's colour darkened.
    const PaletteColor ink = paletteColor(1);
    loadTextFrame();
    bindFont(s.presentation.smallFont);
    recordColor(ink.red * 0.6f, ink.green * 0.6f, ink.blue * 0.6f, 1.0f);
    recordTextCentred(s.presentation.smallFont, 0.6f, X(33.0f), day.c_str(), T(336.0f));
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
}
