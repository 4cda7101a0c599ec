#pragma once
// The board client's rules over its data (midend/board_client.h): what to
// post next, what an answer means, retry delays, a deletion kept until the
// server has it and the question of posting again after it, the table's
// status line and the question and name screens. Pure: the app layer makes
// the requests (app/board_requests.h), carries them and brings the answers
// back.
#include <cstdint>
#include <string>
#include <vector>

#include "midend/daily_play.h"
#include "game/posting.h"


// The table of a day, or null when none was fetched.
const DayTable* dayTableOf(const Midend& m, int32_t day);
DayTable& dayTableFor(Midend& m, int32_t day);

// --- what to send ---

// The ranked day to post next, or 0: an ended game still pending, the
// oldest first, once the player chose to post under a name the server has
// not refused. An unfinished game waits for its end; practice games never
// reach the daily file.
int32_t dayToPost(const std::vector<DailyDay>& days, const DailyBoard& board);

// What a posting answer means.
enum class PostVerdict : int32_t {
    Posted,       // 201, or a 409 whose stored record is ours
    Retry,        // no answer, 425, 429, 5xx: later, with growing delays
    Closed,       // 422 closed: too late; kept here, never sent again
    NameRefused,  // 422 bad_name or denied_name: ask for another name, then post again
    Refused,      // any other 4xx: said once, not sent again
};
PostVerdict judgePostAnswer(int32_t status, const std::string& errorCode, bool storedRecordIsOurs);

// The wait before the next try after `failures` failed ones in a row
// (1 or more): 2 s doubling up to 5 minutes, and never less than the
// server's Retry-After.
uint64_t retryDelayMs(int32_t failures, int32_t retryAfterSeconds);

// Takes a verdict for `day` (found in dailyPlay.days): the day's posting,
// the retry clock, the notice and the name request. `errorCode` words the
// notice of a refusal.
void takePostVerdict(Midend& m, int32_t day, PostVerdict verdict, const std::string& errorCode, int32_t retryAfterSeconds,
                     uint64_t nowMs);

// The server confirmed deleting the player's results: no day it held is
// posted any more. Such days are kept as Refused (not to be sent), the
// daily file's own value for it; a repost makes them Pending again.
void takeDeletion(Midend& m);

// A name the server refused is asked for again once the player is on the
// daily page: the name screen opens on the name as it was.
void askForRefusedName(Midend& m);

// --- what the player sees ---

// The table's status line for a day: offline, waiting to post, posted,
// and the like; "" when there is nothing to say.
std::string boardStatusLine(const Midend& m, int32_t day);

// Everyone's scores: how many of the other results of the day the
// player's is strictly better than, in whole per cent (rounded down, so
// never more than is true); -1 when unknown or when the player is alone.
int32_t betterThanPercent(const DayTable& t);

// Text from a server made drawable: bytes outside ' '..'~' become '?',
// cut to `most` bytes.
std::string drawableText(const std::string& text, size_t most);

// --- the screens (game/actions.cpp calls these) ---

// A rectangle of the logical screen, edges included, as game/actions.h's
// Rect (which the action table makes of it).
struct BoardBox {
    int32_t left, top, right, bottom;
};
// Where the table stands on the day's page, in logical coordinates: ten
// rows, the rank line, the status line and two small buttons. The buttons'
// rows and the drawing (render/daily_table.h) both place themselves in it.
constexpr BoardBox kDailyTableBand = {4, 4, 316, 174};
constexpr int32_t kTableButtonHeight = 20;
// The posting choice (and name) on the left of the band's foot, "Delete
// my results" on the right.
constexpr BoardBox postChoiceButton(const BoardBox& band)
{
    return BoardBox{band.left + 4, band.bottom - kTableButtonHeight, (band.left + band.right) / 2 - 4, band.bottom};
}
constexpr BoardBox deleteMineButton(const BoardBox& band)
{
    return BoardBox{(band.left + band.right) / 2 + 4, band.bottom - kTableButtonHeight, band.right - 4, band.bottom};
}
// The day's page's own buttons under the band: the arrows beside the
// day's title, the button that plays the day, and MENU and SHARE below it.
// The action rows and the drawing (render/daily_page.cpp) both use them.
constexpr BoardBox kDailyBackButton = {4, 178, 48, 212};
constexpr BoardBox kDailyForwardButton = {272, 178, 316, 212};
constexpr BoardBox kDailyPlayButton = {40, 400, 280, 434};
constexpr BoardBox kDailyMenuButton = {40, 442, 152, 474};
constexpr BoardBox kDailyShareButton = {168, 442, 280, 474};
// The daily page's first card, and its button that puts it away.
constexpr BoardBox kDailyIntroCard = {16, 96, 304, 372};
constexpr BoardBox kDailyIntroOk = {100, 318, 220, 358};
// BoardAsk's two answers, BoardName's confirmation and its way back.
constexpr BoardBox kBoardYesButton = {40, 260, 150, 310};
constexpr BoardBox kBoardNoButton = {170, 260, 280, 310};
constexpr BoardBox kBoardNameOk = {170, 290, 270, 330};
constexpr BoardBox kBoardNameBack = {50, 290, 150, 330};

// A ranked daily game has just ended: the question, once, when a server is
// known and it was never answered. True when BoardAsk is shown.
bool askToPostAfterDaily(Midend& m);
// The daily page's buttons: the posting choice (and name), and deleting
// the player's results; both only with a server known (offline too: a
// deletion then waits for the server). Turning posting on after a
// deletion first asks, once, whether to post the results again.
void askPostingChoice(Midend& m);
void askToDelete(Midend& m);
// Yes or No on BoardAsk.
void answerBoardQuestion(Midend& m, bool yes);
// The name screen (BoardName): typing, a pad's picker, erasing, confirming.
// It opens on the last name confirmed. Any character a board name holds is
// typed as it comes (capitals and signs included), up to kMaxBoardNameChars;
// Return on a name of nothing (or only spaces) keeps the screen and sets
// nameMissing, which the screen shows as kTypeANameFirst until a character
// is typed.
constexpr const char* kTypeANameFirst = "TYPE A NAME FIRST";
void typeBoardName(Midend& m, int32_t code);
void eraseBoardName(Midend& m);
void confirmBoardName(Midend& m);
// Back from the name screen, the name as it was; without any name yet, or
// after the server refused it, posting is off.
void leaveBoardName(Midend& m);
