// The daily board's requests and answers, the server address it accepts,
// the choices it keeps in settings.txt and the player's key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/board_requests.h"
#include "game/daily.h"
#include "midend/actions.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/state.h"
#include "persist/player_key.h"
#include "persist/save.h"
#include "persist/settings.h"
#include "tests/support/test_quarv.h"

namespace {
using json = nlohmann::json;

// Every request here is given this key through key(). Given noKey instead, nextBoardRequest
// returns false and nothing is sent.
const std::string kKey(64, 'a');
std::string key() { return kKey; }
std::string noKey() { return ""; }

TEST(ServerUrlTest, HttpsOrLoopbackOnly)
{
    const struct {
        const char* url;
        const char* checked;  // "" refused
    } cases[] = {
        {"https://scores.example.org", "https://scores.example.org"},
        {"https://scores.example.org:8443/quarv/", "https://scores.example.org:8443/quarv"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.4.5.6/", "http://127.4.5.6"},
        {"http://localhost:9000", "http://localhost:9000"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://scores.example.org", ""},
        {"http://127.0.0.1.example.org", ""},   // a name that starts like loopback
        {"http://128.0.0.1", ""},
        {"http://127.0.0.1@example.org", ""},   // a user part hiding the host
        {"http://example.org#@127.0.0.1", ""},
        {"http://[::2]:9000", ""},
        {"ftp://127.0.0.1", ""},
        {"https://", ""},
        {"https://a b", ""},
        {"scores.example.org", ""},
    };
    // An accepted address comes back with a trailing slash removed, and every refusal must fill
    // why.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(checkedServerUrl(c.url, &why), c.checked) << c.url;
        if (!*c.checked) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

class BoardRequestsTest : public ::testing::Test {
protected:
    // A fresh game, a server known, posting chosen and a name confirmed,
    // and day 17 ended, waiting to be posted. Tests call it again to start
    // over.
    void SetUp() override
    {
        // The fresh Midend is built on the heap and moved into m, so calling SetUp again inside a
        // test resets everything the test changed.
        m = std::move(*std::make_unique<Midend>());
        m.board.serverKnown = true;
        m.board.choice = PostChoice::Yes;
        m.board.name = "ann";
        m.dailyIntroSeen = true;
        DailyDay d;
        // Day 17 with score 2100 from two shots. Those two shots make the record that the post
        // carries.
        d.result = DailyResult{17, 2100, 2, true};
        d.shots = {DailyShot{Right, 7}, DailyShot{Left, 6}};
        m.daily.days = {d};
    }
    // shownDay is the day whose page is shown, 0 for none. When nothing is due, the result is a
    // default NetRequest, whose call the tests compare with BoardCall::None.
    NetRequest next(uint64_t now, int32_t shownDay = 0)
    {
        NetRequest r;
        if (!nextBoardRequest(m, now, shownDay, key, &r)) r = NetRequest{};
        return r;
    }

    TestQuarv q;
    Midend& m = q.m;
};

TEST_F(BoardRequestsTest, APendingResultIsPostedThenTheTableFetched)
{
    // With a result pending, the post goes ahead of any table for the same day.
    const NetRequest post = next(0, 17);
    ASSERT_EQ(post.call, BoardCall::Post);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/api/v1/daily/2026-12-17/results");
    const json body = json::parse(post.body);
    EXPECT_EQ(body["name"], "ann");
    EXPECT_EQ(body["player"], kKey);
    EXPECT_EQ(body["record"], "QD1 17 R7 L6");

    // A 201 marks the day posted and creates the day's table, filled with the answer's rank and
    // of.
    takeBoardAnswer(m, post, NetAnswer{201, R"({"score":2100,"shots":2,"rank":12,"of":340})", 0}, 10);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Posted);
    ASSERT_NE(dayTableOf(m, 17), nullptr);
    EXPECT_EQ(dayTableOf(m, 17)->rank, 12);
    EXPECT_EQ(dayTableOf(m, 17)->of, 340);

    const NetRequest top = next(20, 17);
    ASSERT_EQ(top.call, BoardCall::Top);
    EXPECT_EQ(top.method, "GET");
    EXPECT_EQ(top.path, "/api/v1/daily/2026-12-17/top?limit=10");
    EXPECT_TRUE(top.body.empty()) << "the key never travels in a GET";
    takeBoardAnswer(m, top,
                    NetAnswer{200,
                              R"({"day":"2026-12-17","results":[{"rank":1,"name":"zed\u0007\u00e9","score":9000,"shots":9},)"
                              R"({"rank":2,"name":"ann","score":2100,"shots":2}]})",
                              0},
                    30);
    ASSERT_EQ(dayTableOf(m, 17)->top.size(), 2u);
    // The bell character gives one question mark and the accented letter's two UTF-8 bytes give
    // two more.
    EXPECT_EQ(dayTableOf(m, 17)->top[0].name, "zed???") << "what the font cannot draw is marked";
    EXPECT_EQ(dayTableOf(m, 17)->top[1].score, 2100);
    // The rank line and the histogram come with the table.
    ASSERT_EQ(next(40, 17).call, BoardCall::Me);
    EXPECT_EQ(next(40, 17).call, BoardCall::Me) << "asked until answered";
    takeBoardAnswer(m, next(40, 17), NetAnswer{200, R"({"rank":13,"of":350,"below":300})", 0}, 50);
    const NetRequest bands = next(60, 17);
    ASSERT_EQ(bands.call, BoardCall::Histogram);
    EXPECT_EQ(bands.path, "/api/v1/daily/2026-12-17/histogram");
    EXPECT_TRUE(bands.body.empty());
    // A 404 too_few still answers the histogram, which completes the round of Top, Me and
    // Histogram.
    takeBoardAnswer(m, bands, NetAnswer{404, R"({"error":"too_few"})", 0}, 70);
    EXPECT_EQ(next(80, 17).call, BoardCall::None) << "a fresh table is not fetched again";
    EXPECT_EQ(next(40, 0).call, BoardCall::None) << "no table asked for off the daily page";
}

TEST_F(BoardRequestsTest, TheRankLineIsRefreshedWithTheTableEveryMinute)
{
    // The post's rank 4 of 8 is later replaced by the Me answer's 10 of 14.
    takeBoardAnswer(m, next(0, 17), NetAnswer{201, R"({"rank":4,"of":8})", 0}, 10);
    // Three requests a minute: the table, the player's place, the histogram.
    const struct {
        uint64_t at;
        const char* answer;
    } minute[] = {
        {1000, R"({"results":[{"rank":1,"name":"bob","score":9000,"shots":9}]})"},
        {1100, R"({"rank":10,"of":14,"below":4})"},
        {1200, R"({"day":"2026-12-17","of":14,"buckets":[{"from":0,"to":499,"count":14}]})"},
    };
    // The same round is played twice, starting at 0 and at 61000, a minute and a second apart.
    for (uint64_t start : {uint64_t{0}, uint64_t{61000}}) {
        std::vector<BoardCall> calls;
        for (const auto& step : minute) {
            const NetRequest r = next(start + step.at, 17);
            calls.push_back(r.call);
            takeBoardAnswer(m, r, NetAnswer{200, step.answer, 0}, start + step.at);
        }
        EXPECT_EQ(calls, (std::vector<BoardCall>{BoardCall::Top, BoardCall::Me, BoardCall::Histogram})) << start;
        // Once the round is answered, nothing is due for the rest of that minute; this is checked
        // at 1300 and 59000 after its start.
        EXPECT_EQ(next(start + 1300, 17).call, BoardCall::None);
        EXPECT_EQ(next(start + 59000, 17).call, BoardCall::None);
    }
    const DayTable* t = dayTableOf(m, 17);
    EXPECT_EQ(t->rank, 10) << "the rank line is the server's latest, not the post's";
    EXPECT_EQ(t->of, 14);
    // The others are of minus the player, 13; 4 * 100 / 13 is 30.7, shown as 30.
    EXPECT_EQ(betterThanPercent(*t), 30);  // 4 of the 13 others

    // A post of the day's result fetches everything again at once.
    m.daily.days[0].posting = Posting::Pending;
    // The 409 names the day's own record, so it counts as posted, and the whole round is due again
    // one tick later.
    takeBoardAnswer(m, next(62000), NetAnswer{409, R"({"error":"already_posted","record":"QD1 17 R7 L6"})", 0}, 62000);
    EXPECT_EQ(next(62001, 17).call, BoardCall::Top);

    // The server holds nothing of the player's that day: never POSTED.
    takeBoardAnswer(m, next(62001, 17), NetAnswer{200, R"({"results":[]})", 0}, 62001);
    // An empty table followed by a Me answer of no_result means the server holds nothing of the
    // player's for that day.
    takeBoardAnswer(m, next(62002, 17), NetAnswer{404, R"({"error":"no_result"})", 0}, 62002);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Refused);
    EXPECT_EQ(dayTableOf(m, 17)->rank, 0);
    EXPECT_NE(boardStatusLine(m, 17), "POSTED");
    EXPECT_TRUE(m.owed.writeDailyFile);
}

TEST_F(BoardRequestsTest, AnEarlierDaysTableIsAskedForItself)
{
    // The copy keeps day 17's shots but is renumbered to day 12 and already posted, so only its
    // table and place are asked for.
    DailyDay earlier = m.daily.days[0];
    earlier.result.day = 12;
    earlier.posting = Posting::Posted;
    m.daily.days[0].posting = Posting::Posted;
    m.daily.days.push_back(earlier);
    const NetRequest top = next(0, 12);
    ASSERT_EQ(top.call, BoardCall::Top);
    EXPECT_EQ(top.path, "/api/v1/daily/2026-12-12/top?limit=10");
    takeBoardAnswer(m, top, NetAnswer{200, R"({"results":[]})", 0}, 10);
    EXPECT_TRUE(dayTableOf(m, 12)->loaded);
    // Asking for day 12 creates day 12's table and no other.
    EXPECT_EQ(dayTableOf(m, 17), nullptr);
    // Once its table has come, day 12's place is asked for on a path of its own.
    EXPECT_EQ(next(20, 12).path, "/api/v1/daily/2026-12-12/me");
}

TEST_F(BoardRequestsTest, HistogramAnswers)
{
    const std::string good = R"({"day":"2026-12-17","of":7,"buckets":[{"from":0,"to":499,"count":2},)"
                             R"({"from":500,"to":999,"count":0},{"from":1000,"to":null,"count":5}]})";
    const struct {
        const char* what;
        int32_t status;
        std::string body;
        bool tooFew;
        std::vector<int32_t> counts;  // the bands kept
        int32_t of;
    } cases[] = {
        {"counts, an empty band, the last open", 200, good, false, {2, 0, 5}, 7},
        {"an empty day: too few", 404, R"({"error":"too_few","message":"..."})", true, {}, 0},
        {"a closed day with results", 200,
         R"({"of":5,"buckets":[{"from":0,"to":499,"count":5},{"from":500,"to":null,"count":0}]})", false, {5, 0}, 5},
        {"counts that do not sum to of", 200,
         R"({"of":9,"buckets":[{"from":0,"to":499,"count":2},{"from":500,"to":null,"count":5}]})", false, {2, 0, 5},
         7},
        {"a band that does not read", 200, R"({"of":2,"buckets":[{"from":0,"to":null,"count":2},7]})", false,
         {2, 0, 5}, 7},
        {"a server error keeps what was shown", 503, R"({"error":"database"})", false, {2, 0, 5}, 7},
    };
    for (const auto& c : cases) {
        SetUp();
        const NetRequest r{BoardCall::Histogram, 17, "GET", "/api/v1/daily/2026-12-17/histogram", ""};
        takeBoardAnswer(m, r, NetAnswer{200, good, 0}, 5);  // shown before
        takeBoardAnswer(m, r, NetAnswer{c.status, c.body, 0}, 10);
        const DayTable* t = dayTableOf(m, 17);
        ASSERT_NE(t, nullptr);
        std::vector<int32_t> counts;
        for (const ScoreBand& b : t->bands) counts.push_back(b.count);
        EXPECT_EQ(counts, c.counts) << c.what;
        EXPECT_EQ(t->tooFew, c.tooFew) << c.what;
        EXPECT_EQ(t->bandsOf, c.of) << c.what;
        if (!t->bands.empty()) {
            EXPECT_EQ(t->bands[1].from, 500) << c.what;
            EXPECT_EQ(t->bands.back().to, -1) << c.what << ": the last band is open";
        }
        if (c.counts.size() == 3) {
            EXPECT_EQ(t->bands[1].to, 999) << c.what;
        }
    }
}

// Deleting while the server is away: kept over a restart in settings.txt,
// shown on the page, and sent before anything else once the server is back.
TEST_F(BoardRequestsTest, AnOfflineDeletionSurvivesARestartAndGoesFirst)
{
    // A temporary save folder keeps settings.txt apart from the real one; the previous save
    // directory is restored before the restart below.
    char dir[] = "/tmp/quarv-delete-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string before = saveDirectory();
    setSaveDirectory(std::string(dir) + "/");
    m.daily.days[0].posting = Posting::Posted;
    DailyDay later = m.daily.days[0];
    later.result.day = 18;
    later.posting = Posting::Pending;
    m.daily.days.push_back(later);
    m.board.offline = true;
    m.game.screen = DailyPage;
    // On the daily page, DeleteMine followed by Yes asks for the deletion and confirms it.
    doAction(m, Action{Act::DeleteMine}, q.now);
    const Effects deleted = doAction(m, Action{Act::Yes}, q.now);
    EXPECT_TRUE(deleted.writeSettings);
    const NetRequest del = next(0, 17);
    ASSERT_EQ(del.call, BoardCall::Delete);
    // Status 0 means no answer came: the deletion stays waiting and the status line adds OFFLINE.
    takeBoardAnswer(m, del, NetAnswer{0, "", 0}, 0);
    EXPECT_EQ(boardStatusLine(m, 17), "DELETION WAITING - OFFLINE");

    // The settings as the game writes them, then a new run reading them.
    BoardSetting kept = loadBoardSetting();
    kept.choice = m.board.choice;
    kept.name = m.board.name;
    kept.serverSeen = "http://127.0.0.1:8080";
    kept.deletePending = m.board.deleteToSend;
    kept.repostAsk = m.board.repostToAsk;
    ASSERT_TRUE(saveBoardSetting(kept));
    std::ifstream in(std::string(dir) + "/settings.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The waiting deletion is written as a line of its own.
    EXPECT_NE(text.find("daily_delete=pending\n"), std::string::npos) << text;
    const BoardSetting read = loadBoardSetting();
    // The folder is removed before the restarted run, which works from what was read back.
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    setSaveDirectory(before);

    TestQuarv restarted;
    Midend& r = restarted.m;
    r.daily.days = m.daily.days;
    r.board.serverKnown = true;
    r.board.choice = read.choice;
    r.board.name = read.name;
    r.board.deleteToSend = read.deletePending;
    r.board.repostToAsk = read.repostAsk;
    r.dailyIntroSeen = true;
    // The new run's board does not start offline, so the status line drops the OFFLINE part.
    EXPECT_EQ(boardStatusLine(r, 17), "DELETION WAITING");
    // Posting turned on again at once, reposting: still the deletion first.
    r.game.screen = DailyPage;
    // Turning posting back on raises the repost question. The Yes answers and the Confirm after
    // them must leave the daily page shown, as asserted.
    doAction(r, Action{Act::PostChoice}, restarted.now);
    doAction(r, Action{Act::Yes}, restarted.now);
    ASSERT_EQ(r.board.question, BoardQuestion::Repost);
    doAction(r, Action{Act::Yes}, restarted.now);
    doAction(r, Action{Act::Confirm}, restarted.now);
    ASSERT_EQ(r.game.screen, DailyPage);
    NetRequest first;
    ASSERT_TRUE(nextBoardRequest(r, 0, 17, key, &first));
    ASSERT_EQ(first.call, BoardCall::Delete);
    EXPECT_EQ(first.method, "DELETE");
    // owed is cleared so the flags checked next come from the delete answer alone.
    r.owed = Effects{};
    takeBoardAnswer(r, first, NetAnswer{200, R"({"deleted":1})", 0}, 10);
    EXPECT_FALSE(r.board.deleteToSend);
    EXPECT_TRUE(r.owed.writeSettings) << "daily_delete goes from settings.txt";
    EXPECT_TRUE(r.owed.writeDailyFile);
    NetRequest then;
    ASSERT_TRUE(nextBoardRequest(r, 20, 17, key, &then));
    EXPECT_EQ(then.call, BoardCall::Post);
    EXPECT_EQ(then.day, 17) << "the result the deletion took goes again";
}

TEST_F(BoardRequestsTest, ThePlayersPlaceIsAskedForOnlyWhilePosting)
{
    m.daily.days[0].posting = Posting::Posted;  // posted in an earlier run
    takeBoardAnswer(m, next(0, 17), NetAnswer{200, R"({"results":[]})", 0}, 10);
    NetRequest me = next(20, 17);
    ASSERT_EQ(me.call, BoardCall::Me);
    EXPECT_EQ(me.path, "/api/v1/daily/2026-12-17/me");
    EXPECT_EQ(json::parse(me.body)["player"], kKey);
    // The answer's record matches the day's own, and rank 3 is taken from it.
    takeBoardAnswer(m, me, NetAnswer{200, R"({"rank":3,"of":9,"record":"QD1 17 R7 L6"})", 0}, 30);
    EXPECT_EQ(dayTableOf(m, 17)->rank, 3);
    EXPECT_EQ(dayTableOf(m, 17)->below, -1) << "a server without below";
    EXPECT_EQ(next(40, 17).call, BoardCall::Histogram);

    SetUp();
    m.daily.days[0].posting = Posting::Posted;
    m.board.choice = PostChoice::No;  // as after deleting one's results
    // With posting off, the round skips Me, the one request that carries the key in its body.
    takeBoardAnswer(m, next(0, 17), NetAnswer{200, R"({"results":[]})", 0}, 10);
    EXPECT_EQ(next(20, 17).call, BoardCall::Histogram) << "the key is not sent while posting is off";
}

TEST_F(BoardRequestsTest, AConflictWithOurOwnRecordCountsAsPosted)
{
    const NetRequest post = next(0);
    // A 409 naming the day's own record counts as posted; one naming another record, T1 alone,
    // marks the day refused.
    takeBoardAnswer(m, post, NetAnswer{409, R"({"error":"already_posted","record":"QD1 17 R7 L6","rank":3,"of":4})", 0}, 5);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Posted);

    SetUp();
    takeBoardAnswer(m, next(0), NetAnswer{409, R"({"error":"already_posted","record":"QD1 17 T1"})", 0}, 5);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Refused);
}

TEST_F(BoardRequestsTest, FailuresWaitWhileTheTableStillLoads)
{
    const NetRequest post = next(0, 17);
    // A 503 leaves the post pending but holds it back: at 1500 only a shown day's table is
    // fetched, and by 3000 the post is due again.
    takeBoardAnswer(m, post, NetAnswer{503, R"({"error":"database"})", 0}, 1000);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Pending);
    EXPECT_EQ(next(1500, 17).call, BoardCall::Top) << "the table is asked for meanwhile";
    EXPECT_EQ(next(1500, 0).call, BoardCall::None);
    EXPECT_EQ(next(3000, 0).call, BoardCall::Post);

    // Status 0 puts the board offline, and nothing is sent at 6999 without a shown day. A shown
    // day's table is still asked for at 3500.
    takeBoardAnswer(m, next(3000), NetAnswer{0, "", 0}, 3000);
    EXPECT_TRUE(m.board.offline);
    EXPECT_EQ(next(6999).call, BoardCall::None);
    // The server answers again (the table came): what waits goes at once.
    NetRequest top = next(3500, 17);
    ASSERT_EQ(top.call, BoardCall::Top);
    // Any answer from the server clears offline, so the waiting post is due at once, at 4001.
    takeBoardAnswer(m, top, NetAnswer{200, R"({"results":[]})", 0}, 4000);
    EXPECT_FALSE(m.board.offline);
    EXPECT_EQ(next(4001).call, BoardCall::Post);
}

TEST_F(BoardRequestsTest, GarbledAnswersChangeNothingTheyShouldNot)
{
    // The bodies are empty, not JSON, of the wrong shape, or with broken rows.
    for (const char* body : {"", "not json", "[1,2]", R"({"results":"x"})", R"({"results":[1,null,{"rank":"x"}]})"}) {
        SetUp();
        const NetRequest top{BoardCall::Top, 17, "GET", "/api/v1/daily/2026-12-17/top?limit=10", ""};
        takeBoardAnswer(m, top, NetAnswer{200, body, 0}, 5);
        const DayTable* t = dayTableOf(m, 17);
        ASSERT_NE(t, nullptr);
        for (const BoardRow& row : t->top) EXPECT_EQ(row.rank, 0) << body;
        // Whatever garbled rows the Top answer left carry no rank, and a 201 marks the post done
        // whatever its body.
        takeBoardAnswer(m, next(0), NetAnswer{201, body, 0}, 5);
        EXPECT_EQ(m.daily.days[0].posting, Posting::Posted) << body;
    }
}

TEST_F(BoardRequestsTest, RenameDeleteAndNoKey)
{
    m.board.nameToSend = true;
    m.board.deleteToSend = true;
    NetRequest del = next(0);
    ASSERT_EQ(del.call, BoardCall::Delete);
    EXPECT_EQ(del.method, "DELETE");
    EXPECT_EQ(json::parse(del.body)["player"], kKey);
    // A 429 with 30 in its third field keeps the deletion waiting and holds every request until
    // 30000, thirty seconds on.
    takeBoardAnswer(m, del, NetAnswer{429, "{}", 30}, 0);
    EXPECT_TRUE(m.board.deleteToSend) << "sent again";
    EXPECT_EQ(next(29999).call, BoardCall::None);
    takeBoardAnswer(m, next(30000), NetAnswer{200, R"({"deleted":1})", 0}, 30000);
    EXPECT_FALSE(m.board.deleteToSend);
    // A successful deletion drops every kept day table.
    EXPECT_TRUE(m.board.tables.empty());

    NetRequest rename = next(30001);
    ASSERT_EQ(rename.call, BoardCall::Rename);
    EXPECT_EQ(rename.method, "PUT");
    EXPECT_EQ(json::parse(rename.body)["name"], "ann");
    // A 422 denied_name clears the rename and asks for a new name.
    takeBoardAnswer(m, rename, NetAnswer{422, R"({"error":"denied_name"})", 0}, 30002);
    EXPECT_TRUE(m.board.nameWanted);
    EXPECT_FALSE(m.board.nameToSend);
    EXPECT_EQ(next(30003).call, BoardCall::None) << "nothing posted until another name";

    SetUp();
    NetRequest r;
    EXPECT_FALSE(nextBoardRequest(m, 0, 0, noKey, &r)) << "no key, nothing sent";
}

// settings.txt's board lines, and the key file, in a folder of their own.
class BoardFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder under /tmp as the save directory, removed with its
        // contents afterwards.
        char dir[] = "/tmp/quarv-board-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        folder = std::string(dir) + "/";
        setSaveDirectory(folder);
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
    std::string folder;
};

TEST_F(BoardFilesTest, ChoicesKeepTheOtherLines)
{
    // The player's own file, with sound, server and name lines already in it.
    std::ofstream(folder + "settings.txt") << "sound=off\nserver=https://s.example.org\ndaily_name=x\n";
    BoardSetting board = loadBoardSetting();
    EXPECT_EQ(board.server, "https://s.example.org");
    EXPECT_EQ(board.choice, PostChoice::Unasked);
    EXPECT_EQ(board.name, "x");
    board.choice = PostChoice::Yes;
    board.name = "a=b c";
    board.serverSeen = "https://s.example.org";
    board.server = "https://elsewhere.example.org";  // the player's line is never written by the game
    ASSERT_TRUE(saveBoardSetting(board));
    std::ifstream in(folder + "settings.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Existing lines keep their place and order, the name is rewritten in its own line, and the
    // new lines are appended. The name keeps its '=' and space, and it reads back whole.
    EXPECT_EQ(text, "sound=off\nserver=https://s.example.org\ndaily_name=a=b c\nserver_seen=https://s.example.org\n"
                    "daily_post=yes\n");
    const BoardSetting back = loadBoardSetting();
    EXPECT_EQ(back.choice, PostChoice::Yes);
    EXPECT_EQ(back.name, "a=b c");
    // An unknown daily_post value reads as Unasked.
    EXPECT_EQ(boardInSettings("daily_post=maybe\ndaily_name=\x01\n").choice, PostChoice::Unasked);
    // A 17-character name reads as no name at all.
    EXPECT_EQ(boardInSettings("daily_name=" + std::string(17, 'n') + "\n").name, "");
}

TEST_F(BoardFilesTest, TheKeyIsMadeOnceAndPrivate)
{
    // The first call makes the key and stores it in player.key, readable and writable by the owner
    // only; a second call returns the same key.
    const std::string made = playerKey();
    ASSERT_TRUE(isPlayerKeyText(made));
    struct stat st;
    ASSERT_EQ(::stat((folder + "player.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(playerKey(), made);

    // A key is 64 lowercase hex digits; one trailing newline is accepted.
    EXPECT_FALSE(isPlayerKeyText(std::string(63, 'a')));
    EXPECT_FALSE(isPlayerKeyText(std::string(64, 'A')));
    EXPECT_FALSE(isPlayerKeyText(std::string(64, 'g')));
    EXPECT_TRUE(isPlayerKeyText(std::string(64, 'f') + "\n"));
    // hexOf writes each byte as two lowercase digits, keeping the leading zero.
    EXPECT_EQ(hexOf(reinterpret_cast<const uint8_t*>("\x00\xff\x10"), 3), "00ff10");
}

}  // namespace
