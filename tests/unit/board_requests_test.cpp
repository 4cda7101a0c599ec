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
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/state.h"
#include "persist/player_key.h"
#include "persist/save.h"
#include "persist/settings.h"
#include "tests/support/test_quarv.h"

namespace {
using json = nlohmann::json;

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
        m = std::move(*std::make_unique<Midend>());
        m.board.serverKnown = true;
        m.board.choice = PostChoice::Yes;
        m.board.name = "ann";
        DailyDay d;
        d.result = DailyResult{17, 2100, 2, true};
        d.shots = {DailyShot{Right, 7}, DailyShot{Left, 6}};
        m.daily.days = {d};
    }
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
    const NetRequest post = next(0, 17);
    ASSERT_EQ(post.call, BoardCall::Post);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/api/v1/daily/2026-12-17/results");
    const json body = json::parse(post.body);
    EXPECT_EQ(body["name"], "ann");
    EXPECT_EQ(body["player"], kKey);
    EXPECT_EQ(body["record"], "QD1 17 R7 L6");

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
    EXPECT_EQ(dayTableOf(m, 17)->top[0].name, "zed???") << "what the font cannot draw is marked";
    EXPECT_EQ(dayTableOf(m, 17)->top[1].score, 2100);
    EXPECT_EQ(next(40, 17).call, BoardCall::None) << "a fresh table is not fetched again";
    EXPECT_EQ(next(30 + 61000, 17).call, BoardCall::Top);
    EXPECT_EQ(next(40, 0).call, BoardCall::None) << "no table asked for off the daily page";
}

TEST_F(BoardRequestsTest, ThePlayersPlaceIsAskedForOnlyWhilePosting)
{
    m.daily.days[0].posting = Posting::Posted;  // posted in an earlier run
    takeBoardAnswer(m, next(0, 17), NetAnswer{200, R"({"results":[]})", 0}, 10);
    NetRequest me = next(20, 17);
    ASSERT_EQ(me.call, BoardCall::Me);
    EXPECT_EQ(me.path, "/api/v1/daily/2026-12-17/me");
    EXPECT_EQ(json::parse(me.body)["player"], kKey);
    takeBoardAnswer(m, me, NetAnswer{200, R"({"rank":3,"of":9,"record":"QD1 17 R7 L6"})", 0}, 30);
    EXPECT_EQ(dayTableOf(m, 17)->rank, 3);
    EXPECT_EQ(next(40, 17).call, BoardCall::None);

    SetUp();
    m.daily.days[0].posting = Posting::Posted;
    m.board.choice = PostChoice::No;  // as after deleting one's results
    takeBoardAnswer(m, next(0, 17), NetAnswer{200, R"({"results":[]})", 0}, 10);
    EXPECT_EQ(next(20, 17).call, BoardCall::None) << "the key is not sent while posting is off";
}

TEST_F(BoardRequestsTest, AConflictWithOurOwnRecordCountsAsPosted)
{
    const NetRequest post = next(0);
    takeBoardAnswer(m, post, NetAnswer{409, R"({"error":"already_posted","record":"QD1 17 R7 L6","rank":3,"of":4})", 0}, 5);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Posted);

    SetUp();
    takeBoardAnswer(m, next(0), NetAnswer{409, R"({"error":"already_posted","record":"QD1 17 T1"})", 0}, 5);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Refused);
}

TEST_F(BoardRequestsTest, FailuresWaitWhileTheTableStillLoads)
{
    const NetRequest post = next(0, 17);
    takeBoardAnswer(m, post, NetAnswer{503, R"({"error":"database"})", 0}, 1000);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Pending);
    EXPECT_EQ(next(1500, 17).call, BoardCall::Top) << "the table is asked for meanwhile";
    EXPECT_EQ(next(1500, 0).call, BoardCall::None);
    EXPECT_EQ(next(3000, 0).call, BoardCall::Post);

    takeBoardAnswer(m, next(3000), NetAnswer{0, "", 0}, 3000);
    EXPECT_TRUE(m.board.offline);
    EXPECT_EQ(next(6999).call, BoardCall::None);
    // The server answers again (the table came): what waits goes at once.
    NetRequest top = next(3500, 17);
    ASSERT_EQ(top.call, BoardCall::Top);
    takeBoardAnswer(m, top, NetAnswer{200, R"({"results":[]})", 0}, 4000);
    EXPECT_FALSE(m.board.offline);
    EXPECT_EQ(next(4001).call, BoardCall::Post);
}

TEST_F(BoardRequestsTest, GarbledAnswersChangeNothingTheyShouldNot)
{
    for (const char* body : {"", "not json", "[1,2]", R"({"results":"x"})", R"({"results":[1,null,{"rank":"x"}]})"}) {
        SetUp();
        const NetRequest top{BoardCall::Top, 17, "GET", "/api/v1/daily/2026-12-17/top?limit=10", ""};
        takeBoardAnswer(m, top, NetAnswer{200, body, 0}, 5);
        const DayTable* t = dayTableOf(m, 17);
        ASSERT_NE(t, nullptr);
        for (const BoardRow& row : t->top) EXPECT_EQ(row.rank, 0) << body;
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
    takeBoardAnswer(m, del, NetAnswer{429, "{}", 30}, 0);
    EXPECT_TRUE(m.board.deleteToSend) << "sent again";
    EXPECT_EQ(next(29999).call, BoardCall::None);
    takeBoardAnswer(m, next(30000), NetAnswer{200, R"({"deleted":1})", 0}, 30000);
    EXPECT_FALSE(m.board.deleteToSend);
    EXPECT_TRUE(m.board.tables.empty());

    NetRequest rename = next(30001);
    ASSERT_EQ(rename.call, BoardCall::Rename);
    EXPECT_EQ(rename.method, "PUT");
    EXPECT_EQ(json::parse(rename.body)["name"], "ann");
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
    EXPECT_EQ(text, "sound=off\nserver=https://s.example.org\ndaily_name=a=b c\nserver_seen=https://s.example.org\n"
                    "daily_post=yes\n");
    const BoardSetting back = loadBoardSetting();
    EXPECT_EQ(back.choice, PostChoice::Yes);
    EXPECT_EQ(back.name, "a=b c");
    EXPECT_EQ(boardInSettings("daily_post=maybe\ndaily_name=\x01\n").choice, PostChoice::Unasked);
    EXPECT_EQ(boardInSettings("daily_name=" + std::string(17, 'n') + "\n").name, "");
}

TEST_F(BoardFilesTest, TheKeyIsMadeOnceAndPrivate)
{
    const std::string made = playerKey();
    ASSERT_TRUE(isPlayerKeyText(made));
    struct stat st;
    ASSERT_EQ(::stat((folder + "player.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(playerKey(), made);

    EXPECT_FALSE(isPlayerKeyText(std::string(63, 'a')));
    EXPECT_FALSE(isPlayerKeyText(std::string(64, 'A')));
    EXPECT_FALSE(isPlayerKeyText(std::string(64, 'g')));
    EXPECT_TRUE(isPlayerKeyText(std::string(64, 'f') + "\n"));
    EXPECT_EQ(hexOf(reinterpret_cast<const uint8_t*>("\x00\xff\x10"), 3), "00ff10");
}

}  // namespace
