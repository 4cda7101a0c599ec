// The daily table's rules: what a posting answer means, when to try again,
// which day goes next, and the question and name screens.
#include <gtest/gtest.h>

#include "midend/actions.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/state.h"
#include "board_fixture.h"

namespace {

DailyDay day(int32_t number, bool ended, Posting posting)
{
    DailyDay d;
    d.result = DailyResult{number, 100, 3, ended};
    d.posting = posting;
    return d;
}

class DailyBoardTest : public ::testing::Test {
protected:
    void SetUp() override { board_test::readyToPost(); }
};

TEST_F(DailyBoardTest, WhatAnAnswerMeans)
{
    const struct {
        int32_t status;
        const char* error;
        bool ours;
        PostVerdict verdict;
    } cases[] = {
        {201, "", false, PostVerdict::Posted},
        {409, "already_posted", true, PostVerdict::Posted},     // our answer was lost on the way
        {409, "already_posted", false, PostVerdict::Refused},   // another record under our key
        {0, "", false, PostVerdict::Retry},                     // no answer at all
        {425, "not_open", false, PostVerdict::Retry},
        {429, "too_many", false, PostVerdict::Retry},
        {429, "daily_cap", false, PostVerdict::Retry},
        {500, "internal", false, PostVerdict::Retry},
        {503, "database", false, PostVerdict::Retry},
        {302, "", false, PostVerdict::Retry},                   // a redirect, not followed
        {422, "closed", false, PostVerdict::Closed},
        {422, "bad_name", false, PostVerdict::NameRefused},
        {422, "denied_name", false, PostVerdict::NameRefused},
        {422, "bad_record", false, PostVerdict::Refused},
        {422, "other_day", false, PostVerdict::Refused},
        {413, "record_too_large", false, PostVerdict::Refused},
        {400, "bad_player", false, PostVerdict::Refused},
        {404, "not_found", false, PostVerdict::Refused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgePostAnswer(c.status, c.error, c.ours), c.verdict) << c.status << " " << c.error;
    }
}

TEST_F(DailyBoardTest, RetriesWaitLongerEachTimeAndAsLongAsAsked)
{
    EXPECT_EQ(retryDelayMs(1, 0), 2000u);
    EXPECT_EQ(retryDelayMs(2, 0), 4000u);
    EXPECT_EQ(retryDelayMs(3, 0), 8000u);
    EXPECT_EQ(retryDelayMs(30, 0), 5u * 60 * 1000);  // capped, no overflow
    EXPECT_EQ(retryDelayMs(1, 120), 120000u);       // Retry-After wins when longer
    EXPECT_EQ(retryDelayMs(3, 1), 8000u);
}

TEST_F(DailyBoardTest, TheOldestEndedPendingDayGoesFirst)
{
    dailyPlay.days = {day(20, true, Posting::Pending), day(17, true, Posting::Posted), day(18, false, Posting::Pending),
                      day(19, true, Posting::Pending), day(16, true, Posting::Closed), day(15, true, Posting::Refused)};
    EXPECT_EQ(dayToPost(dailyPlay.days, dailyBoard), 19);

    const struct {
        const char* name;
        void (*change)();
    } nothingSent[] = {
        {"posting is off", [] { dailyBoard.choice = PostChoice::No; }},
        {"never asked", [] { dailyBoard.choice = PostChoice::Unasked; }},
        {"no server", [] { dailyBoard.serverKnown = false; }},
        {"the name was refused", [] { dailyBoard.nameWanted = true; }},
        {"no name", [] { dailyBoard.name = "  "; }},
    };
    for (const auto& c : nothingSent) {
        SetUp();
        dailyPlay.days = {day(19, true, Posting::Pending)};
        c.change();
        EXPECT_EQ(dayToPost(dailyPlay.days, dailyBoard), 0) << c.name;
    }
}

TEST_F(DailyBoardTest, VerdictsMarkTheDayAndSayOnce)
{
    dailyPlay.days = {day(17, true, Posting::Pending)};
    takePostVerdict(m, 17, PostVerdict::Retry, "", 0, 1000);
    EXPECT_EQ(dailyPlay.days[0].posting, Posting::Pending);
    EXPECT_EQ(dailyBoard.nextPostMs, 3000u);
    takePostVerdict(m, 17, PostVerdict::Retry, "", 0, 3000);
    EXPECT_EQ(dailyBoard.nextPostMs, 7000u);

    takePostVerdict(m, 17, PostVerdict::Closed, "closed", 0, 8000);
    EXPECT_EQ(dailyPlay.days[0].posting, Posting::Closed);
    EXPECT_EQ(dailyBoard.notice, "TOO LATE TO POST #17");
    EXPECT_EQ(dailyBoard.nextPostMs, 0u);
    EXPECT_TRUE(dailyPlay.changed);
    EXPECT_EQ(dayToPost(dailyPlay.days, dailyBoard), 0);  // never sent again
    EXPECT_EQ(dailyPlay.days[0].result.score, 100);         // the local result stays

    dailyPlay.days = {day(18, true, Posting::Pending)};
    takePostVerdict(m, 18, PostVerdict::Refused, "bad_record", 0, 9000);
    EXPECT_EQ(dailyPlay.days[0].posting, Posting::Refused);
    EXPECT_EQ(dailyBoard.notice, "NOT POSTED #18: BAD RECORD");

    dailyPlay.days = {day(19, true, Posting::Pending)};
    takePostVerdict(m, 19, PostVerdict::NameRefused, "denied_name", 0, 9000);
    EXPECT_EQ(dailyPlay.days[0].posting, Posting::Pending);  // posted again under another name
    EXPECT_TRUE(dailyBoard.nameWanted);
}

TEST_F(DailyBoardTest, StatusLines)
{
    dailyPlay.days = {day(17, true, Posting::Pending), day(18, true, Posting::Posted), day(19, false, Posting::Pending)};
    EXPECT_EQ(boardStatusLine(m, 17), "WAITING TO POST");
    EXPECT_EQ(boardStatusLine(m, 18), "POSTED");
    EXPECT_EQ(boardStatusLine(m, 19), "POSTED WHEN THE GAME ENDS");
    EXPECT_EQ(boardStatusLine(m, 20), "");
    dailyBoard.offline = true;
    EXPECT_EQ(boardStatusLine(m, 17), "OFFLINE: WAITING TO POST");
    EXPECT_EQ(boardStatusLine(m, 18), "OFFLINE");
    dailyBoard.offline = false;
    dailyBoard.choice = PostChoice::No;
    EXPECT_EQ(boardStatusLine(m, 17), "NOT POSTED: POSTING IS OFF");
}

// A ranked daily game over, on to its page: the question comes once.
void endRankedDaily()
{
    gameState.screen = GameOver;
    dailyPlay.active = true;
    dailyPlay.practice = false;
    doAction(m, Action{Act::Confirm});
}

TEST_F(DailyBoardTest, AskedOnceAfterARankedGameThenTheNameScreen)
{
    dailyBoard.choice = PostChoice::Unasked;
    dailyBoard.name = "ann";
    endRankedDaily();
    ASSERT_EQ(gameState.screen, BoardAsk);
    doAction(m, Action{Act::Yes});
    ASSERT_EQ(gameState.screen, BoardName);
    EXPECT_EQ(dailyBoard.draft, "ann");  // the last confirmed name
    doAction(m, Action{Act::Erase});
    doAction(m, Action{Act::Erase});
    doAction(m, Action{Act::Erase});
    doAction(m, Action{Act::Confirm});
    EXPECT_EQ(gameState.screen, BoardName) << "an empty name is no board name";
    for (char c : std::string("  Zoe \"x\"; -- and more")) {
        Action type{Act::Type};
        type.code = c;
        doAction(m, type);
    }
    EXPECT_EQ(dailyBoard.draft.size(), 16u);  // held to the server's length
    doAction(m, Action{Act::Confirm});
    EXPECT_EQ(gameState.screen, DailyPage);
    EXPECT_EQ(dailyBoard.name, "Zoe \"x\"; -- an");  // trimmed
    EXPECT_EQ(dailyBoard.choice, PostChoice::Yes);
    EXPECT_TRUE(dailyBoard.settingsChanged);
    EXPECT_TRUE(dailyBoard.nameToSend);
    // The regular game's name entry is untouched.
    EXPECT_EQ(gameState.nameLength, 0);

    endRankedDaily();
    EXPECT_EQ(gameState.screen, DailyPage) << "asked once";
}

TEST_F(DailyBoardTest, BackFromTheNameScreenWithoutANameLeavesPostingOff)
{
    dailyBoard.choice = PostChoice::Unasked;
    dailyBoard.name.clear();
    endRankedDaily();
    doAction(m, Action{Act::Yes});
    ASSERT_EQ(gameState.screen, BoardName);
    doAction(m, actionAt(m, BoardName, {kBoardNameBack.left + 5, kBoardNameBack.top + 5}));
    EXPECT_EQ(gameState.screen, DailyPage);
    EXPECT_EQ(dailyBoard.choice, PostChoice::No);

    // With a name already, back keeps it and posting on.
    dailyBoard.choice = PostChoice::Yes;
    dailyBoard.name = "ann";
    gameState.screen = BoardName;
    dailyBoard.draft = "changed";
    doAction(m, Action{Act::No});
    EXPECT_EQ(dailyBoard.name, "ann");
    EXPECT_EQ(dailyBoard.choice, PostChoice::Yes);
    EXPECT_FALSE(dailyBoard.nameToSend);
}

TEST_F(DailyBoardTest, NoPracticeNoServerNoQuestion)
{
    dailyBoard.choice = PostChoice::Unasked;
    gameState.screen = GameOver;
    dailyPlay.active = true;
    dailyPlay.practice = true;
    doAction(m, Action{Act::Confirm});
    EXPECT_EQ(gameState.screen, DailyPage);

    dailyBoard.serverKnown = false;
    endRankedDaily();
    EXPECT_EQ(gameState.screen, DailyPage);
    EXPECT_EQ(dailyBoard.choice, PostChoice::Unasked);
}

TEST_F(DailyBoardTest, TheDailyPageChangesTheChoiceAndDeletesAfterAsking)
{
    gameState.screen = DailyPage;
    doAction(m, Action{Act::PostChoice});
    ASSERT_EQ(gameState.screen, BoardAsk);
    doAction(m, Action{Act::No});
    EXPECT_EQ(gameState.screen, DailyPage);
    EXPECT_EQ(dailyBoard.choice, PostChoice::No);

    doAction(m, Action{Act::DeleteMine});
    ASSERT_EQ(gameState.screen, BoardAsk);
    doAction(m, Action{Act::No});
    EXPECT_FALSE(dailyBoard.deleteToSend);
    doAction(m, Action{Act::DeleteMine});
    doAction(m, Action{Act::Yes});
    EXPECT_TRUE(dailyBoard.deleteToSend);
    EXPECT_EQ(gameState.screen, DailyPage);

    // Without a server the buttons are not there.
    dailyBoard.serverKnown = false;
    doAction(m, Action{Act::PostChoice});
    EXPECT_EQ(gameState.screen, DailyPage);
    EXPECT_EQ(actionAt(m, DailyPage, {postChoiceButton(kDailyTableBand).left + 2, postChoiceButton(kDailyTableBand).top + 2}).act,
              Act::None);
}

TEST_F(DailyBoardTest, ARefusedNameIsAskedForAndTheResultWaits)
{
    dailyPlay.days = {day(17, true, Posting::Pending)};
    takePostVerdict(m, 17, PostVerdict::NameRefused, "bad_name", 0, 0);
    EXPECT_EQ(dayToPost(dailyPlay.days, dailyBoard), 0);
    gameState.screen = Menu;
    askForRefusedName(m);
    EXPECT_EQ(gameState.screen, Menu) << "asked only on the daily page";
    gameState.screen = DailyPage;
    askForRefusedName(m);
    EXPECT_EQ(gameState.screen, BoardName);
    EXPECT_EQ(dailyBoard.draft, dailyBoard.name) << "the name as it was is offered";
    dailyBoard.draft = "bob";
    doAction(m, Action{Act::Confirm});
    EXPECT_FALSE(dailyBoard.nameWanted);
    EXPECT_FALSE(dailyBoard.nameToSend) << "the pending result carries the new name";
    EXPECT_EQ(dayToPost(dailyPlay.days, dailyBoard), 17);
}

}  // namespace
