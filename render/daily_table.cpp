/*
 * Records the daily score table, the card asking about posting and the name entry card, reading
 * the scene without changing it. Each drawer lays its quads down first in the drawing frame (y
 * down), then loads the text frame. There the local text helpers negate y, so quads and text share
 * the same screen-space tops. Button boxes are kept in logical points: outline, middleX and topOf
 * add the screen offset, and logical goes back the other way, so the table can find its two
 * buttons from the band it is given in screen units.
 */
#include "render/scene.h"
#include "render/daily_table.h"

#include <algorithm>
#include <string>

#include "midend/daily_board.h"
#include "game/daily_stats.h"
#include "game/names.h"
#include "render/display_list.h"
#include "render/quad.h"
#include "render/text.h"

namespace {
// One scale for the status line, the headings, the rows and the button labels, so the column
// positions below fit all of them.
constexpr float kRowText = 0.55f;
// The player's own row and rank line: a warm gold, apart from the white rows.
constexpr float kMarkRed = 1.0f;
constexpr float kMarkGreen = 0.82f;
constexpr float kMarkBlue = 0.3f;

// Text takes its y in the text frame: up, the line's top edge.
void textAt(const Font& font, float scale, float x, const std::string& text, float top)
{
    // These take a screen-space top and only negate it. Unlike the page's T, they add no screen
    // offset, so callers must pass tops already placed on screen.
    recordTextAt(font, scale, x, text.c_str(), -top);
}
void textRight(const Scene& s, float scale, float x, const std::string& text, float top) { recordTextRight(s, scale, x, text.c_str(), -top); }
void textCentred(const Font& font, float scale, float x, const std::string& text, float top)
{
    recordTextCentred(font, scale, x, text.c_str(), -top);
}

// A logical rectangle on screen.
void outline(const BoardBox& r)
{
    recordOutline(r.left + kScreenLeft, r.top + kScreenTop, r.right + kScreenLeft, r.bottom + kScreenTop);
}
BoardBox logical(float left, float top, float right, float bottom)
{
    // The casts truncate toward zero, so a fractional edge loses its fraction: a difference of
    // 12.7 is kept as 12, and -0.7 as 0.
    return BoardBox{static_cast<int32_t>(left - kScreenLeft), static_cast<int32_t>(top - kScreenTop),
                static_cast<int32_t>(right - kScreenLeft), static_cast<int32_t>(bottom - kScreenTop)};
}
float middleX(const BoardBox& r) { return (r.left + r.right) / 2.0f + kScreenLeft; }
float topOf(const BoardBox& r) { return r.top + kScreenTop; }

}  // namespace

bool recordDailyTable(const Scene& s, int32_t day, float left, float top, float right, float bottom)
{
    const DailyBoard& b = s.midend.board;
    // With no server known nothing at all is recorded, and false tells the page to draw its logo
    // in the band instead.
    if (!b.serverKnown) return false;
    const Font& small = s.presentation.smallFont;
    const DayTable* table = dayTableOf(s.midend, day);
    const BoardBox band = logical(left, top, right, bottom);
    const BoardBox choice = postChoiceButton(band);
    const BoardBox remove = deleteMineButton(band);

    // Lines: the status, the headings, ten rows, the rank line.
    const float line = (topOf(choice) - top - 4.0f) / 14.0f;
    const auto lineTop = [&](int32_t n) { return top + 2.0f + line * static_cast<float>(n); };
    const bool rows = table && table->loaded && !table->top.empty();
    // The player's own row, by the place the server gave them.
    int32_t marked = -1;
    // Only the first ten rows are searched. If several share the player's rank, the last of them
    // is marked, because each later match overwrites the earlier one.
    if (rows && table->rank > 0) {
        for (size_t i = 0; i < table->top.size() && i < 10; ++i) {
            if (table->top[i].rank == table->rank) marked = static_cast<int32_t>(i);
        }
    }

    // The page may have left the text frame on: quads are placed y down.
    recordIdentity();
    recordColor(0.0f, 0.0f, 0.0f, 0.8f);
    recordPlainQuad(left, top, right, bottom);
    // The mark covers exactly one line pitch, from the marked row's top to the next row's, raised
    // 1.5 units.
    if (marked >= 0) {
        recordColor(kMarkRed, kMarkGreen, kMarkBlue, 0.3f);
        recordPlainQuad(left + 2.0f, lineTop(marked + 2) - 1.5f, right - 2.0f, lineTop(marked + 3) - 1.5f);
    }
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    outline(choice);
    outline(remove);

    loadTextFrame();
    bindFont(small);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The status line; a notice said once stands in its place until the page is left.
    const std::string status = !b.notice.empty() ? b.notice : boardStatusLine(s.midend, day);
    textCentred(small, kRowText, (left + right) / 2.0f, drawableText(status, 40), lineTop(0));

    const float rankRight = left + 26.0f;
    const float nameLeft = left + 32.0f;
    const float shotsRight = right - 6.0f;
    const float scoreRight = right - 56.0f;
    if (!table || !table->loaded) {
        textCentred(small, kRowText, (left + right) / 2.0f, b.offline ? "NO TABLE OFFLINE" : "LOADING THE TABLE",
                    lineTop(6));
    } else if (table->top.empty()) {
        textCentred(small, kRowText, (left + right) / 2.0f, "NO RESULTS YET", lineTop(6));
    } else {
        recordColor(0.7f, 0.7f, 0.7f, 1.0f);
        textRight(s, kRowText, rankRight, "#", lineTop(1));
        textAt(small, kRowText, nameLeft, "NAME", lineTop(1));
        textRight(s, kRowText, scoreRight, "SCORE", lineTop(1));
        textRight(s, kRowText, shotsRight, "SHOTS", lineTop(1));
        for (size_t i = 0; i < table->top.size() && i < 10; ++i) {
            const BoardRow& row = table->top[i];
            const float y = lineTop(static_cast<int32_t>(i) + 2);
            if (static_cast<int32_t>(i) == marked) {
                recordColor(kMarkRed, kMarkGreen, kMarkBlue, 1.0f);
            } else {
                recordColor(1.0f, 1.0f, 1.0f, 1.0f);
            }
            const std::string score = groupedNumber(row.score);
            // The score is right-aligned, so its left edge comes from its width. The name then
            // gets the room from nameLeft to 6 units short of that edge, and a wide score shortens
            // the name instead of overlapping it.
            const float scoreLeft = scoreRight - textWidth(small, score.c_str()) * kRowText;
            const std::string name = fitTextStart(small, kRowText, row.name, scoreLeft - 6.0f - nameLeft);
            textRight(s, kRowText, rankRight, std::to_string(row.rank), y);
            textAt(small, kRowText, nameLeft, name, y);
            textRight(s, kRowText, scoreRight, score, y);
            textRight(s, kRowText, shotsRight, std::to_string(row.shots), y);
        }
    }
    // This depends only on a positive rank, not on the rows being loaded. So a place below the
    // ten, with no row marked, still shows here.
    if (table && table->rank > 0) {
        // In the mark's colour: it names the marked row, or the player's
        // place below the ten.
        recordColor(kMarkRed, kMarkGreen, kMarkBlue, 1.0f);
        const std::string rank = "#" + std::to_string(table->rank) + " OF " + std::to_string(table->of);
        textCentred(small, 0.7f, (left + right) / 2.0f, rank, lineTop(12) + 1.0f);
    }
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    const std::string posting =
        b.choice == PostChoice::Yes ? "POSTING: " + drawableText(b.name, kMaxBoardNameChars) : "POSTING: OFF";
    // Both button labels sit 5 units below the choice button's top. The posting label is trimmed
    // to the button's width less 6, since a posted name can make it long.
    const float buttonText = topOf(choice) + 5.0f;
    textCentred(small, kRowText, middleX(choice),
                fitTextStart(small, kRowText, posting, static_cast<float>(choice.right - choice.left - 6)), buttonText);
    textCentred(small, kRowText, middleX(remove), "DELETE MY RESULTS", buttonText);
    return true;
}

// The card is drawn straight in screen coordinates. Any question other than Repost or Delete gets
// the posting question, and all three share the same yes and no buttons.
void recordBoardAsk(const Scene& s)
{
    const DailyBoard& b = s.midend.board;
    const Font& font = s.presentation.font;
    const Font& small = s.presentation.smallFont;
    recordColor(0.0f, 0.0f, 0.0f, 0.6f);
    recordPlainQuad(-150.0f, -40.0f, 150.0f, 100.0f);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    outline(kBoardYesButton);
    outline(kBoardNoButton);
    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    bindFont(small);
    if (b.question == BoardQuestion::Repost) {
        textCentred(small, 0.9f, 0.0f, "POST YOUR RESULTS AGAIN?", -30.0f);
        textCentred(small, 0.6f, 0.0f, "YOUR DELETED RESULTS GO TO THE", -4.0f);
        textCentred(small, 0.6f, 0.0f, "SERVER AGAIN, FOR DAYS STILL OPEN.", 12.0f);
        textCentred(small, 0.6f, 0.0f, "NO LEAVES THEM UNPOSTED.", 28.0f);
    } else if (b.question == BoardQuestion::Delete) {
        textCentred(small, 0.9f, 0.0f, "DELETE YOUR RESULTS", -30.0f);
        textCentred(small, 0.7f, 0.0f, "FROM THE SCORE SERVER?", -8.0f);
        textCentred(small, 0.6f, 0.0f, "EVERY DAY'S RESULT AND YOUR NAME", 14.0f);
        textCentred(small, 0.6f, 0.0f, "GO FROM THE SERVER FOR GOOD.", 30.0f);
    } else {
        textCentred(small, 0.9f, 0.0f, "POST DAILY RESULTS?", -30.0f);
        textCentred(small, 0.6f, 0.0f, "THE SERVER KEEPS YOUR NAME, SCORE,", -4.0f);
        textCentred(small, 0.6f, 0.0f, "SHOTS AND LANES FOR THE DAY'S TABLE.", 12.0f);
        textCentred(small, 0.6f, 0.0f, "CHANGE IT ON THE DAILY PAGE.", 28.0f);
    }
    bindFont(font);
    textCentred(font, 0.8f, middleX(kBoardYesButton), "YES", topOf(kBoardYesButton) + 12.0f);
    textCentred(font, 0.8f, middleX(kBoardNoButton), "NO", topOf(kBoardNoButton) + 12.0f);
    bindFont(small);
    textCentred(small, 0.55f, middleX(kBoardYesButton), "Y", topOf(kBoardYesButton) + 52.0f);
    textCentred(small, 0.55f, middleX(kBoardNoButton), "N", topOf(kBoardNoButton) + 52.0f);
}

void recordBoardName(const Scene& s)
{
    const DailyBoard& b = s.midend.board;
    const Font& font = s.presentation.font;
    const Font& small = s.presentation.smallFont;
    constexpr float kScale = 0.6f;
    constexpr float kBoxLeft = -130.0f;
    constexpr float kBoxRight = 130.0f;
    recordColor(0.0f, 0.0f, 0.0f, 0.6f);
    recordPlainQuad(-150.0f, -40.0f, 150.0f, 116.0f);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    recordOutline(kBoxLeft, 14.0f, kBoxRight, 44.0f);
    outline(kBoardNameOk);
    outline(kBoardNameBack);

    // The draft and the character a pad offers at its end, then the caret.
    const int32_t offerCode = s.midend.ui.nameOffer;
    // A code outside the name's character range offers nothing, so the shown text is then the
    // draft alone.
    const std::string offer = offerCode >= kNameFirstChar && offerCode <= kNameLastChar
                                  ? std::string(1, static_cast<char>(offerCode))
                                  : std::string();
    // The draft is trimmed by fitTextEnd to the box's width less 10. The caret is placed from the
    // trimmed text's own width, one unit past its end, counted from kBoxLeft + 4, where the text
    // itself is drawn later.
    const std::string shown = fitTextEnd(font, kScale, b.draft + offer, kBoxRight - kBoxLeft - 10.0f);
    const float caretX = kBoxLeft + 4.0f + textWidth(font, shown.c_str()) * kScale + 1.0f;
    // The caret is a quad, so it is recorded before the text frame is loaded. It sits within the
    // box's 14 to 44 outline.
    recordPlainQuad(caretX, 18.0f, caretX + 1.5f, 40.0f);

    loadTextFrame();
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    bindFont(small);
    textCentred(small, 0.9f, 0.0f, "YOUR NAME ON THE TABLE", -30.0f);
    // A missing name outranks a notice, and a notice outranks the rule line. Only the missing-name
    // warning is drawn in the warning colour, and white is restored right after.
    const std::string hint = b.nameMissing       ? kTypeANameFirst
                             : !b.notice.empty() ? b.notice
                                                 : "1 TO 16 LETTERS, DIGITS OR SIGNS";
    // What stops the name going on is said in the warning's colour.
    if (b.nameMissing) recordColor(1.0f, 0.75f, 0.3f, 1.0f);
    textCentred(small, 0.6f, 0.0f, drawableText(hint, 40), -6.0f);
    recordColor(1.0f, 1.0f, 1.0f, 1.0f);
    textCentred(small, 0.55f, 0.0f, "RETURN TO CONFIRM", 54.0f);
    bindFont(font);
    textAt(font, kScale, kBoxLeft + 4.0f, shown, 16.0f);
    textCentred(font, 0.7f, middleX(kBoardNameOk), "OK", topOf(kBoardNameOk) + 8.0f);
    textCentred(font, 0.7f, middleX(kBoardNameBack), "BACK", topOf(kBoardNameBack) + 8.0f);
}
