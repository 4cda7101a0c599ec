#pragma once
// The board client's data: whether the player posts results and under which
// name, what a score server said of each day, what is owed to it and when
// to try again. The rules over it are in midend/daily_board.h.
#include <cstdint>
#include <string>
#include <vector>

// The player's answer to "post daily results?", asked once.
enum class PostChoice : int32_t { Unasked, Yes, No };

struct BoardRow {
    int32_t rank = 0;
    std::string name;  // as the server sent it, cut to what the font draws
    int32_t score = 0;
    int32_t shots = 0;
};

// One day's table as last fetched.
// One band of how a day's results spread (GET .../histogram): fixed edges
// of points, the last band open above.
struct ScoreBand {
    int32_t from = 0;
    int32_t to = -1;  // the band's last score; -1: open above
    int32_t count = 0;
};

struct DayTable {
    int32_t day = 0;
    bool loaded = false;
    std::vector<BoardRow> top;
    int32_t rank = 0;  // the player's own place, 0 when unknown
    int32_t of = 0;    // ... among how many
    int32_t below = -1;  // ... of which with a strictly lower score; -1 when unknown
    uint64_t fetchedMs = 0;
    // The table is fetched again at once (after a post), not a minute on.
    bool refresh = false;
    // The player's place and the bands follow each fetch of the table, so
    // that the rank line and the histogram are of the same moment.
    bool meDue = false;
    bool bandsDue = false;
    // Everyone's scores: empty until fetched, and while the day has too few
    // results for the server to show them (`tooFew`).
    std::vector<ScoreBand> bands;
    int32_t bandsOf = 0;  // the results the bands count
    bool tooFew = false;
    uint64_t bandsFetchedMs = 0;
};

// What the ask screen (BoardAsk) asks: post daily results? delete them?
// after a deletion, post them again?
enum class BoardQuestion : int32_t { Post, Delete, Repost };

struct DailyBoard {
    bool serverKnown = false;  // a server is set (desktop) or the page carries its mark (browser)
    bool offline = false;      // the last request got no answer at all
    PostChoice choice = PostChoice::Unasked;
    std::string name;          // the last name confirmed
    std::string draft;         // the name screen's text
    bool nameMissing = false;  // Return on an empty name: the name screen says so
    BoardQuestion question = BoardQuestion::Post;
    // The server refused the name: the name screen is shown when the daily
    // page is next, and nothing is posted until another is confirmed.
    bool nameWanted = false;
    bool nameToSend = false;    // PUT /api/v1/player owed
    // DELETE /api/v1/player owed, sent before anything else; kept in
    // settings.txt (daily_delete=pending) until the server confirms it.
    bool deleteToSend = false;
    // After a deletion, turning posting on asks once whether the results
    // kept here go again (settings.txt: daily_repost=ask).
    bool repostToAsk = false;
    std::string notice;         // said once on the page: a refusal, "too late to post"
    std::vector<DayTable> tables;
    // Retries of posting (and of renaming and deleting): not before this,
    // and how many in a row failed.
    uint64_t nextPostMs = 0;
    int32_t postFailures = 0;
};
