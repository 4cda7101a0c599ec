// The daily table's rules: what a posting answer means, when to try again,
// which day goes next, and the question and name screens.
#include <gtest/gtest.h>

#include "midend/actions.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/state.h"
#include "board_fixture.h"
#include "tests/support/test_quarv.h"

namespace {

// Every day built here has a local result scoring 100; only its number, whether it ended, and its
// posting state vary.
DailyDay day(int32_t number, bool ended, Posting posting)
{
    DailyDay d;
    d.result = DailyResult{number, 100, 3, ended};
    d.posting = posting;
    return d;
}

class DailyBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts ready to post and past the page's first card.
        board_test::readyToPost(m);
        m.dailyIntroSeen = true;  // the page's first card is long put away
    }
    TestQuarv q;
    Midend& m = q.m;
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
    // 201 posts; a 409 already_posted counts as posted only when the record there is ours; no
    // answer, 425, 429, 5xx and an unfollowed 302 retry; a 422 splits by its error word; any other
    // 4xx refuses.
    for (const auto& c : cases) {
        EXPECT_EQ(judgePostAnswer(c.status, c.error, c.ours), c.verdict) << c.status << " " << c.error;
    }
}

TEST_F(DailyBoardTest, RetriesWaitLongerEachTimeAndAsLongAsAsked)
{
    // The wait doubles from 2 s: attempt n waits 2000 * 2^(n-1) ms, so attempt 3 waits 8000.
    EXPECT_EQ(retryDelayMs(1, 0), 2000u);
    EXPECT_EQ(retryDelayMs(2, 0), 4000u);
    EXPECT_EQ(retryDelayMs(3, 0), 8000u);
    // Attempt 30 would be 2000 * 2^29 ms, beyond 32 bits; the wait stops at five minutes instead.
    EXPECT_EQ(retryDelayMs(30, 0), 5u * 60 * 1000);  // capped, no overflow
    // The second argument is the server's Retry-After in seconds: 120 s is 120000 ms and beats
    // 2000, while at attempt 3 one second loses to 8000.
    EXPECT_EQ(retryDelayMs(1, 120), 120000u);       // Retry-After wins when longer
    EXPECT_EQ(retryDelayMs(3, 1), 8000u);
}

TEST_F(DailyBoardTest, TheOldestEndedPendingDayGoesFirst)
{
    m.daily.days = {day(20, true, Posting::Pending), day(17, true, Posting::Posted), day(18, false, Posting::Pending),
                      day(19, true, Posting::Pending), day(16, true, Posting::Closed), day(15, true, Posting::Refused)};
    // Only ended, pending days qualify: 20 and 19 (18 has not ended, the others are posted, closed
    // or refused); the oldest, 19, goes first.
    EXPECT_EQ(dayToPost(m.daily.days, m.board), 19);

    const struct {
        const char* name;
        void (*change)(DailyBoard&);
    } nothingSent[] = {
        {"posting is off", [](DailyBoard& b) { b.choice = PostChoice::No; }},
        {"never asked", [](DailyBoard& b) { b.choice = PostChoice::Unasked; }},
        {"no server", [](DailyBoard& b) { b.serverKnown = false; }},
        {"the name was refused", [](DailyBoard& b) { b.nameWanted = true; }},
        {"no name", [](DailyBoard& b) { b.name = "  "; }},
    };
    // Each change alone stops all posting; dayToPost returns 0 when there is no day to send.
    for (const auto& c : nothingSent) {
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        board_test::readyToPost(m);
        m.daily.days = {day(19, true, Posting::Pending)};
        // A name of only spaces counts as no name.
        c.change(m.board);
        EXPECT_EQ(dayToPost(m.daily.days, m.board), 0) << c.name;
    }
}

TEST_F(DailyBoardTest, VerdictsMarkTheDayAndSayOnce)
{
    m.daily.days = {day(17, true, Posting::Pending)};
    // A retry keeps the day pending and sets the next try from the given now: 1000 + 2000 = 3000.
    takePostVerdict(m, 17, PostVerdict::Retry, "", 0, 1000);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Pending);
    EXPECT_EQ(m.board.nextPostMs, 3000u);
    // The second retry waits longer, 3000 + 4000 = 7000, so the attempt count rose with the first
    // verdict.
    takePostVerdict(m, 17, PostVerdict::Retry, "", 0, 3000);
    EXPECT_EQ(m.board.nextPostMs, 7000u);

    // A closed day is final: it is marked, said once in the notice, the retry time is cleared and
    // the daily file is owed a write.
    takePostVerdict(m, 17, PostVerdict::Closed, "closed", 0, 8000);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Closed);
    EXPECT_EQ(m.board.notice, "TOO LATE TO POST #17");
    EXPECT_EQ(m.board.nextPostMs, 0u);
    EXPECT_TRUE(m.owed.writeDailyFile);
    EXPECT_EQ(dayToPost(m.daily.days, m.board), 0);  // never sent again
    EXPECT_EQ(m.daily.days[0].result.score, 100);         // the local result stays

    m.daily.days = {day(18, true, Posting::Pending)};
    // A refusal's notice carries the error word in capitals with its underscore as a space:
    // bad_record reads BAD RECORD.
    takePostVerdict(m, 18, PostVerdict::Refused, "bad_record", 0, 9000);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Refused);
    EXPECT_EQ(m.board.notice, "NOT POSTED #18: BAD RECORD");

    m.daily.days = {day(19, true, Posting::Pending)};
    // A refused name keeps the day pending and sets nameWanted, which holds back all posting until
    // a new name is given.
    takePostVerdict(m, 19, PostVerdict::NameRefused, "denied_name", 0, 9000);
    EXPECT_EQ(m.daily.days[0].posting, Posting::Pending);  // posted again under another name
    EXPECT_TRUE(m.board.nameWanted);
}

TEST_F(DailyBoardTest, StatusLines)
{
    m.daily.days = {day(17, true, Posting::Pending), day(18, true, Posting::Posted), day(19, false, Posting::Pending),
                    day(16, true, Posting::Refused)};
    const struct {
        const char* what;
        void (*change)(DailyBoard&);
        int32_t day;
        const char* line;
    } cases[] = {
        {"waiting", [](DailyBoard&) {}, 17, "WAITING TO POST"},
        {"posted", [](DailyBoard&) {}, 18, "POSTED"},
        {"unfinished", [](DailyBoard&) {}, 19, "POSTED WHEN THE GAME ENDS"},
        {"not played", [](DailyBoard&) {}, 20, ""},
        {"deleted, or refused", [](DailyBoard&) {}, 16, "NOT POSTED"},
        {"posting off", [](DailyBoard& b) { b.choice = PostChoice::No; }, 17, "NOT POSTED: POSTING IS OFF"},
        // Offline is said beside what is true, never in its place.
        {"posted, offline", [](DailyBoard& b) { b.offline = true; }, 18, "POSTED - OFFLINE"},
        {"waiting, offline", [](DailyBoard& b) { b.offline = true; }, 17, "WAITING TO POST - OFFLINE"},
        {"not played, offline", [](DailyBoard& b) { b.offline = true; }, 20, "OFFLINE"},
        {"a deletion waits", [](DailyBoard& b) { b.deleteToSend = true; }, 18, "DELETION WAITING"},
        {"a deletion waits, offline",
         [](DailyBoard& b) {
             b.deleteToSend = true;
             b.offline = true;
         },
         20, "DELETION WAITING - OFFLINE"},
    };
    for (const auto& c : cases) {
        // The board is saved and put back around each case so one change never carries into the
        // next.
        const DailyBoard kept = m.board;
        c.change(m.board);
        // Day 20 is not in the list, so as unplayed it has no line unless offline or a waiting
        // deletion has something to say.
        EXPECT_EQ(boardStatusLine(m, c.day), c.line) << c.what;
        m.board = kept;
    }
}

TEST_F(DailyBoardTest, BetterThanCountsOnlyStrictlyLowerOtherResults)
{
    const struct {
        int32_t rank, of, below;
        int32_t percent;
    } cases[] = {
        {1, 9, 8, 100},     // best of nine, no ties
        {9, 9, 0, 0},       // last
        {2, 5, 0, 0},       // all five tied: nobody is beaten
        {3, 9, 5, 62},      // 5 of 8 others is 62.5 %: never rounded up
        {1, 1, 0, -1},      // alone: no one else to beat
        {0, 9, 3, -1},      // the place is not known
        {4, 9, -1, -1},     // below not known (an older server)
        {1, 4, 7, -1},      // an answer that cannot be true
        {40000, 200000000, 150000000, 75},  // no overflow
    };
    // The percent is below * 100 / (of - 1), truncated: third of 9 with 5 below is 500 / 8 = 62.
    // It is -1 when the place is 0, below is negative, the player is alone, or below exceeds the
    // others. In the last case 150000000 * 100 does not fit in 32 bits; 150000000 of 199999999
    // others truncates to 75.
    for (const auto& c : cases) {
        DayTable t;
        t.rank = c.rank;
        t.of = c.of;
        t.below = c.below;
        EXPECT_EQ(betterThanPercent(t), c.percent) << c.rank << " of " << c.of << ", " << c.below << " below";
    }
}

// The player deletes their results (the server confirmed it), then turns
// posting on again from the page.
class RepostTest : public DailyBoardTest {
protected:
    void SetUp() override
    {
        // Deletes the player's results from the daily page with Yes, then takeDeletion takes the
        // confirmation; owed effects are cleared so each test sees only its own.
        DailyBoardTest::SetUp();
        m.daily.days = {day(15, true, Posting::Posted), day(16, true, Posting::Closed), day(17, true, Posting::Posted),
                        day(18, true, Posting::Pending)};
        m.game.screen = DailyPage;
        doAction(m, Action{Act::DeleteMine}, q.now);
        doAction(m, Action{Act::Yes}, q.now);
        takeDeletion(m);
        m.owed = Effects{};
    }
    std::vector<Posting> postings() const
    {
        // The posting state of each day in order, for comparing whole lists at once.
        std::vector<Posting> out;
        for (const DailyDay& d : m.daily.days) out.push_back(d.posting);
        return out;
    }
};

TEST_F(RepostTest, ADeletionLeavesNoDayPosted)
{
    // The deletion turns posted days into refused ones, leaves closed and pending days as they
    // were, and turns posting off, so nothing is sent.
    EXPECT_EQ(postings(), (std::vector<Posting>{Posting::Refused, Posting::Closed, Posting::Refused, Posting::Pending}));
    EXPECT_EQ(boardStatusLine(m, 17), "NOT POSTED");
    EXPECT_EQ(m.board.choice, PostChoice::No);
    EXPECT_FALSE(m.board.deleteToSend);
    EXPECT_EQ(dayToPost(m.daily.days, m.board), 0);
}

TEST_F(RepostTest, YesPostsTheResultsAgain)
{
    // PostChoice then Yes turns posting on; with deleted days behind it, that first raises the
    // Repost question.
    doAction(m, Action{Act::PostChoice}, q.now);
    doAction(m, Action{Act::Yes}, q.now);
    ASSERT_EQ(m.game.screen, BoardAsk);
    EXPECT_EQ(m.board.question, BoardQuestion::Repost);
    const Effects answered = doAction(m, Action{Act::Yes}, q.now);
    EXPECT_EQ(m.game.screen, BoardName) << "then the name, as whenever posting is turned on";
    EXPECT_TRUE(answered.writeSettings);
    EXPECT_TRUE(answered.writeDailyFile);
    EXPECT_FALSE(m.board.repostToAsk);
    // Closed days stay closed; the server answers for the rest.
    EXPECT_EQ(postings(), (std::vector<Posting>{Posting::Pending, Posting::Closed, Posting::Pending, Posting::Pending}));
    // With the name confirmed, the oldest pending ended day, 15, goes first.
    doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(dayToPost(m.daily.days, m.board), 15);

    // Asked once: off and on again goes straight to the name.
    doAction(m, Action{Act::PostChoice}, q.now);
    doAction(m, Action{Act::No}, q.now);
    doAction(m, Action{Act::PostChoice}, q.now);
    doAction(m, Action{Act::Yes}, q.now);
    EXPECT_EQ(m.game.screen, BoardName);
}

TEST_F(RepostTest, NoLeavesThemUnpostedForGood)
{
    doAction(m, Action{Act::PostChoice}, q.now);
    doAction(m, Action{Act::Yes}, q.now);
    ASSERT_EQ(m.board.question, BoardQuestion::Repost);
    // No keeps the refused days refused but still turns posting on for new results.
    doAction(m, Action{Act::No}, q.now);
    EXPECT_EQ(m.game.screen, BoardName) << "posting is on for the days to come";
    doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(m.board.choice, PostChoice::Yes);
    EXPECT_EQ(postings(), (std::vector<Posting>{Posting::Refused, Posting::Closed, Posting::Refused, Posting::Pending}));
    EXPECT_EQ(dayToPost(m.daily.days, m.board), 18) << "only the result never posted";
    EXPECT_EQ(boardStatusLine(m, 15), "NOT POSTED");

    doAction(m, Action{Act::PostChoice}, q.now);
    doAction(m, Action{Act::No}, q.now);
    doAction(m, Action{Act::PostChoice}, q.now);
    doAction(m, Action{Act::Yes}, q.now);
    EXPECT_EQ(m.game.screen, BoardName) << "not asked again";
}

// A ranked daily game over, on to its page: the question comes once.
void endRankedDaily(Midend& m, Now now)
{
    m.game.screen = GameOver;
    m.daily.active = true;
    m.daily.practice = false;
    // Confirm on the game-over panel of a non-practice daily game leads on to the daily page, or
    // to the question first.
    doAction(m, Action{Act::Confirm}, now);
}

TEST_F(DailyBoardTest, AskedOnceAfterARankedGameThenTheNameScreen)
{
    // Unasked is what raises the question after a ranked game.
    m.board.choice = PostChoice::Unasked;
    m.board.name = "ann";
    endRankedDaily(m, q.now);
    ASSERT_EQ(m.game.screen, BoardAsk);
    doAction(m, Action{Act::Yes}, q.now);
    ASSERT_EQ(m.game.screen, BoardName);
    EXPECT_EQ(m.board.draft, "ann");  // the last confirmed name
    // Three erasures empty "ann"; Return on an empty draft keeps the name screen.
    doAction(m, Action{Act::Erase}, q.now);
    doAction(m, Action{Act::Erase}, q.now);
    doAction(m, Action{Act::Erase}, q.now);
    doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(m.game.screen, BoardName) << "an empty name is no board name";
    // The draft stops at 16 characters: two spaces, Zoe, a space, "x";, a space, two dashes, a
    // space, then a and n; the rest is dropped, and trimming the leading spaces leaves the stored
    // name.
    for (char c : std::string("  Zoe \"x\"; -- and more")) {
        Action type{Act::Type};
        type.code = c;
        doAction(m, type, q.now);
    }
    EXPECT_EQ(m.board.draft.size(), 16u);  // held to the server's length
    const Effects confirmed = doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(m.board.name, "Zoe \"x\"; -- an");  // trimmed
    EXPECT_EQ(m.board.choice, PostChoice::Yes);
    EXPECT_TRUE(confirmed.writeSettings);
    // The newly confirmed name is owed to the server.
    EXPECT_TRUE(m.board.nameToSend);
    // The regular game's name entry is untouched.
    EXPECT_EQ(m.game.nameLength, 0);

    // The choice is no longer Unasked, so a second ranked game goes straight to the page.
    endRankedDaily(m, q.now);
    EXPECT_EQ(m.game.screen, DailyPage) << "asked once";
}

TEST_F(DailyBoardTest, BackFromTheNameScreenWithoutANameLeavesPostingOff)
{
    m.board.choice = PostChoice::Unasked;
    m.board.name.clear();
    endRankedDaily(m, q.now);
    doAction(m, Action{Act::Yes}, q.now);
    ASSERT_EQ(m.game.screen, BoardName);
    // Clicks 5 px inside the back button's top-left corner through actionAt, as a mouse would.
    doAction(m, actionAt(m, BoardName, {kBoardNameBack.left + 5, kBoardNameBack.top + 5}), q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(m.board.choice, PostChoice::No);

    // With a name already, back keeps it and posting on.
    m.board.choice = PostChoice::Yes;
    m.board.name = "ann";
    m.game.screen = BoardName;
    m.board.draft = "changed";
    // No on the name screen drops the draft; nameToSend stays false as no new name was confirmed.
    doAction(m, Action{Act::No}, q.now);
    EXPECT_EQ(m.board.name, "ann");
    EXPECT_EQ(m.board.choice, PostChoice::Yes);
    EXPECT_FALSE(m.board.nameToSend);
}

// The board's name screen, from the name last confirmed: what typing,
// erasing and Return make of it, character by character as the devices
// send them (a keyboard's and a phone's text, a pad's picker).
TEST_F(DailyBoardTest, TheNameScreenTypesNamesAsTyped)
{
    const struct {
        const char* what;
        const char* last;   // the name confirmed before
        std::string typed;  // '\b' erases
        const char* draft;  // the screen's text after the typing
        const char* name;   // after Return: the name, or null when Return is refused
    } cases[] = {
        {"capitals and a space", "", "Ann Lee", "Ann Lee", "Ann Lee"},
        {"every sign a name holds", "", "A!\"#$%&'()*+,-./", "A!\"#$%&'()*+,-./", "A!\"#$%&'()*+,-./"},
        {"the rest of them", "", ":;<=>?@[\\]^_`{|}", ":;<=>?@[\\]^_`{|}", ":;<=>?@[\\]^_`{|}"},
        {"from the last name", "Ann", " Lee~", "Ann Lee~", "Ann Lee~"},
        {"erased into a new one", "Ann", "\b\b\bBo", "Bo", "Bo"},
        {"refused: control, Delete, bytes of other letters", "", "\t\x7F\x1B" "\xC3\xA9" "Z", "Z", "Z"},
        {"at most 16", "", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"spaces round it trimmed", "", "  Zo ", "  Zo ", "Zo"},
        {"empty", "Ann", "\b\b\b", "", nullptr},
        {"only spaces", "", "   ", "   ", nullptr},
    };
    m.dailyIntroSeen = true;  // the page's first card put away
    for (const auto& c : cases) {
        // Each case opens the name screen from the daily page with posting on, so the draft starts
        // as the last confirmed name.
        m.board.name = c.last;
        m.board.choice = PostChoice::Yes;
        m.game.screen = DailyPage;
        doAction(m, Action{Act::PostChoice}, q.now);
        doAction(m, Action{Act::Yes}, q.now);
        ASSERT_EQ(m.game.screen, BoardName) << c.what;
        EXPECT_EQ(m.board.draft, c.last) << c.what;
        for (char ch : c.typed) {
            Action a{ch == '\b' ? Act::Erase : Act::Type};
            // Through unsigned char, bytes above 127 arrive as codes 128..255 rather than negative
            // numbers.
            a.code = static_cast<unsigned char>(ch);
            doAction(m, a, q.now);
        }
        EXPECT_EQ(m.board.draft, c.draft) << c.what;
        EXPECT_FALSE(m.board.nameMissing) << c.what;
        doAction(m, Action{Act::Confirm}, q.now);
        // A null expected name marks a refused Return: the screen stays, nameMissing is set and
        // the old name is kept.
        if (c.name) {
            EXPECT_EQ(m.game.screen, DailyPage) << c.what;
            EXPECT_EQ(m.board.name, c.name) << c.what;
            EXPECT_FALSE(m.board.nameMissing) << c.what;
        } else {
            EXPECT_EQ(m.game.screen, BoardName) << c.what;
            EXPECT_TRUE(m.board.nameMissing) << c.what << ": the screen says " << kTypeANameFirst;
            EXPECT_EQ(m.board.name, c.last) << c.what;
            // Typing takes the words away, and the name then goes on.
            Action a{Act::Type};
            a.code = 'J';
            doAction(m, a, q.now);
            EXPECT_FALSE(m.board.nameMissing) << c.what;
            doAction(m, Action{Act::Confirm}, q.now);
            EXPECT_EQ(m.board.name, "J") << c.what;
        }
    }
}

// A pad picks the board's name from capitals, letters, digits and signs,
// capitals first; the score tables' picker still starts at a.
TEST_F(DailyBoardTest, APadPicksCapitalsAndSignsForTheBoardsName)
{
    m.board.name.clear();
    m.dailyIntroSeen = true;
    m.game.screen = DailyPage;
    doAction(m, Action{Act::PostChoice}, q.now);
    doAction(m, Action{Act::Yes}, q.now);
    ASSERT_EQ(m.game.screen, BoardName);
    Action up{Act::Offer};
    Action down{Act::Offer};
    down.step = Step::Down;
    doAction(m, Action{Act::Keep}, q.now);  // offers the first: A
    // Keep then takes A, Offer up moves to B and Keep takes it; two downs go B, A and round to
    // '~', the board picker's last.
    doAction(m, Action{Act::Keep}, q.now);
    doAction(m, up, q.now);
    doAction(m, Action{Act::Keep}, q.now);
    doAction(m, down, q.now);
    doAction(m, down, q.now);
    doAction(m, Action{Act::Keep}, q.now);
    EXPECT_EQ(m.board.draft, "AB~");
    doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(m.board.name, "AB~");

    m.game.screen = NameEntry;
    // Name entry uses the other picker: from nothing, Keep offers 'a'.
    m.ui.nameOffer = 0;
    doAction(m, Action{Act::Keep}, q.now);
    EXPECT_EQ(m.ui.nameOffer, 'a');
}

TEST_F(DailyBoardTest, NoPracticeNoServerNoQuestion)
{
    m.board.choice = PostChoice::Unasked;
    m.game.screen = GameOver;
    m.daily.active = true;
    m.daily.practice = true;
    // A practice game skips the question and goes straight to the page.
    doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);

    // Without a server, a ranked game skips it as well and the choice stays Unasked.
    m.board.serverKnown = false;
    endRankedDaily(m, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(m.board.choice, PostChoice::Unasked);
}

TEST_F(DailyBoardTest, TheDailyPageChangesTheChoiceAndDeletesAfterAsking)
{
    m.dailyIntroSeen = true;  // past the first card: the page's own buttons
    m.game.screen = DailyPage;
    // With posting on, PostChoice asks before turning it off.
    doAction(m, Action{Act::PostChoice}, q.now);
    ASSERT_EQ(m.game.screen, BoardAsk);
    doAction(m, Action{Act::No}, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(m.board.choice, PostChoice::No);

    // Deleting asks first: No leaves nothing to send; Yes marks a deletion owed to the server.
    doAction(m, Action{Act::DeleteMine}, q.now);
    ASSERT_EQ(m.game.screen, BoardAsk);
    doAction(m, Action{Act::No}, q.now);
    EXPECT_FALSE(m.board.deleteToSend);
    doAction(m, Action{Act::DeleteMine}, q.now);
    doAction(m, Action{Act::Yes}, q.now);
    EXPECT_TRUE(m.board.deleteToSend);
    EXPECT_EQ(m.game.screen, DailyPage);

    // Without a server the buttons are not there.
    m.board.serverKnown = false;
    doAction(m, Action{Act::PostChoice}, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    // A point 2 px inside where the button would be finds nothing there.
    EXPECT_EQ(actionAt(m, DailyPage, {postChoiceButton(kDailyTableBand).left + 2, postChoiceButton(kDailyTableBand).top + 2}).act,
              Act::None);
}

TEST_F(DailyBoardTest, ARefusedNameIsAskedForAndTheResultWaits)
{
    m.daily.days = {day(17, true, Posting::Pending)};
    // A refused name holds back every result, so dayToPost finds nothing.
    takePostVerdict(m, 17, PostVerdict::NameRefused, "bad_name", 0, 0);
    EXPECT_EQ(dayToPost(m.daily.days, m.board), 0);
    m.game.screen = Menu;
    // askForRefusedName acts only on the daily page; elsewhere the name stays wanted.
    askForRefusedName(m);
    EXPECT_EQ(m.game.screen, Menu) << "asked only on the daily page";
    m.game.screen = DailyPage;
    askForRefusedName(m);
    EXPECT_EQ(m.game.screen, BoardName);
    EXPECT_EQ(m.board.draft, m.board.name) << "the name as it was is offered";
    m.board.draft = "bob";
    // Confirming the new name clears nameWanted and frees day 17 to be posted.
    doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_FALSE(m.board.nameWanted);
    EXPECT_FALSE(m.board.nameToSend) << "the pending result carries the new name";
    EXPECT_EQ(dayToPost(m.daily.days, m.board), 17);
}

}  // namespace
