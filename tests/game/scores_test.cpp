// Score tables, the player's name and name entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "midend/interface.h"
#include "midend/scores.h"
#include "game/state.h"
#include "tests/support/test_quarv.h"

namespace {

// One table place as a name and a score. Equality and printing let whole tables compare in
// EXPECT_EQ with readable failures.
struct Place {
    std::string name;
    int32_t score;
    bool operator==(const Place& other) const { return name == other.name && score == other.score; }
};

std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << '"' << place.name << "\" " << place.score;
}

// Reads every place of table index into a vector.
std::vector<Place> table(const GameState& gs, int index)
{
    std::vector<Place> places;
    for (const HighScoreEntry& entry : gs.highScores[index]) {
        places.push_back({entry.name, entry.score});
    }
    return places;
}

// Writes the given places into table index and fills the rest with Player at -1, which these tests
// treat as an empty place.
void setTable(GameState& gs, int index, const std::vector<Place>& places)
{
    for (int k = 0; k < kTablePlaces; ++k) {
        const Place place = k < static_cast<int>(places.size()) ? places[k] : Place{"Player", -1};
        gs.highScores[index][k] = {place.name, place.score};
    }
}

// Pads to ten places with the same filler that setTable writes.
std::vector<Place> withEmptyPlaces(std::vector<Place> places)
{
    while (places.size() < 10) places.push_back({"Player", -1});
    return places;
}

class ScoresTest : public ::testing::Test {
protected:
    // Reseeds the game's generator so each test starts from the same sequence.
    void SetUp() override { m.game.random.reseed(1); }
    TestQuarv q;
    Midend& m = q.m;
};

// A score enters only if it is above the last place. A tie at 120, or anything lower, leaves a
// full table alone, and -7 stays out even of an empty place at -1. A new score goes below every
// equal score, so 400 lands after both existing 400s, and the tenth place drops off.
TEST_F(ScoresTest, InsertsBelowEqualScoresAndDropsTheLastPlace)
{
    const std::vector<Place> full = {{"a", 900}, {"b", 800}, {"c", 700}, {"d", 600}, {"e", 500},
                                     {"f", 400}, {"g", 300}, {"h", 200}, {"i", 150}, {"j", 120}};
    struct Case {
        const char* what;
        std::vector<Place> before;
        int32_t score;
        std::vector<Place> after;
    };
    const Case cases[] = {
        {"empty table, score 0", {}, 0, withEmptyPlaces({{"new", 0}})},
        {"between equal scores and an empty place",
         {{"a", 500}, {"b", 400}, {"c", 400}, {"d", 300}},
         400,
         withEmptyPlaces({{"a", 500}, {"b", 400}, {"c", 400}, {"new", 400}, {"d", 300}})},
        {"full table, tie with place 9", full, 120, full},
        {"full table, below place 9", full, 90, full},
        {"full table, just above place 9",
         full,
         121,
         {{"a", 900}, {"b", 800}, {"c", 700}, {"d", 600}, {"e", 500}, {"f", 400}, {"g", 300},
          {"h", 200}, {"i", 150}, {"new", 121}}},
        {"new best",
         full,
         1000,
         {{"new", 1000}, {"a", 900}, {"b", 800}, {"c", 700}, {"d", 600}, {"e", 500}, {"f", 400},
          {"g", 300}, {"h", 200}, {"i", 150}}},
        {"negative score into an empty place", {{"a", 5}}, -7, withEmptyPlaces({{"a", 5}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table index is mode - 1, so Normal, Hard and Timed use tables 0, 1 and 2; only that
        // table may change.
        for (GameMode mode : {Normal, Hard, Timed}) {
            TestQuarv fresh;  // each table from a fresh midend
            Midend& m = fresh.m;
            for (int t = 0; t < 3; ++t) setTable(m.game, t, {});
            setTable(m.game, mode - 1, c.before);
            m.game.mode = mode;
            m.game.score = c.score;
            m.game.playerName = "new";

            testing::internal::CaptureStdout();
            insertHighScore(m.game);
            const std::string output = testing::internal::GetCapturedStdout();

            EXPECT_EQ(table(m.game, mode - 1), c.after) << mode;
            std::string listing;
            // insertHighScore prints all ten places of the resulting table, one per line, as
            // index, colon, name and score.
            for (int k = 0; k < 10; ++k) {
                listing += std::to_string(k) + ": " + c.after[k].name + " " +
                           std::to_string(c.after[k].score) + "\n";
            }
            EXPECT_EQ(output, listing);
            for (int t = 0; t < 3; ++t) {
                if (t != mode - 1) {
                    EXPECT_EQ(table(m.game, t), withEmptyPlaces({}));
                }
            }
        }
    }
}

// Each new score of 50 goes below the ones before it, so the table lists p0 to p9 in the order
// they were entered.
TEST_F(ScoresTest, EqualScoresKeepTheOrderTheyWereEnteredIn)
{
    m.game.mode = Hard;
    setTable(m.game, 1, {});
    testing::internal::CaptureStdout();
    for (int k = 0; k < 10; ++k) {
        m.game.playerName = "p" + std::to_string(k);
        m.game.score = 50;
        insertHighScore(m.game);
    }
    // The listings are captured only to keep them out of the test output.
    testing::internal::GetCapturedStdout();
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(m.game.highScores[1][k].name, "p" + std::to_string(k));
        EXPECT_EQ(m.game.highScores[1][k].score, 50);
    }
}

// With mode NoGame, nothing is printed and table 0 is left as it was.
TEST_F(ScoresTest, NoTableForNoGame)
{
    setTable(m.game, 0, {{"a", 5}});
    m.game.mode = NoGame;
    m.game.score = 10;
    testing::internal::CaptureStdout();
    insertHighScore(m.game);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(table(m.game, 0), withEmptyPlaces({{"a", 5}}));
}

// beginNameEntry copies the saved name but keeps at most 99 characters, leaving index 99 for the
// terminator.
TEST_F(ScoresTest, NameStaysWithin99Characters)
{
    GameState& gs = m.game;
    gs.playerName = std::string(150, 'q');  // only an edited save file has one this long
    beginNameEntry(m.game);
    EXPECT_EQ(gs.screen, NameEntry);
    EXPECT_EQ(gs.nameLength, 99);
    EXPECT_EQ(std::string(gs.nameBuffer), std::string(99, 'q'));

    // Typing into a full buffer is ignored.
    appendNameChar(m.game, 'z');
    EXPECT_EQ(gs.nameLength, 99);
    EXPECT_EQ(gs.nameBuffer[99], '\0');

    // Deleting past the start stops at length 0.
    for (int k = 0; k < 120; ++k) removeNameChar(m.game);
    EXPECT_EQ(gs.nameLength, 0);
    EXPECT_EQ(gs.nameBuffer[0], '\0');

    // Typing 120 characters stops at 99, and one delete brings the length back to 98 with the
    // terminator moved along.
    for (int k = 0; k < 120; ++k) appendNameChar(m.game, 'a' + k % 26);
    EXPECT_EQ(gs.nameLength, 99);
    EXPECT_EQ(std::string(gs.nameBuffer).size(), 99u);
    removeNameChar(m.game);
    EXPECT_EQ(gs.nameLength, 98);
    EXPECT_EQ(std::string(gs.nameBuffer).size(), 98u);
}

// Accepted codes are 32 through 127 inclusive. Control codes, negative values, 128 and up, and key
// codes beyond a byte are all dropped.
TEST_F(ScoresTest, OnlyCodes32To127AreTyped)
{
    GameState& gs = m.game;
    gs.playerName = "";
    beginNameEntry(m.game);
    for (int32_t code : {31, 0, 8, 13, 128, 255, -1, 0x40000058 /* keypad Enter */}) {
        appendNameChar(m.game, code);
    }
    EXPECT_EQ(gs.nameLength, 0);
    for (int32_t code : {32, int{'a'}, 127}) appendNameChar(m.game, code);
    EXPECT_EQ(std::string(gs.nameBuffer), std::string(" a\x7f"));
    EXPECT_EQ(gs.nameLength, 3);
}

// confirmName enters the finished game's score under the typed name and keeps that name for next
// time. It then deals a new game of the same mode, timed from the given tick.
TEST_F(ScoresTest, ConfirmingEntersTheFinishedGameAndDealsTheNext)
{
    GameState& gs = m.game;
    for (int t = 0; t < 3; ++t) setTable(m.game, t, {});
    gs.mode = Timed;
    gs.screen = GameOver;
    gs.score = 730;
    gs.playerName = "Player";

    beginNameEntry(m.game);
    EXPECT_EQ(std::string(gs.nameBuffer), "Player");
    // Six deletes clear Player exactly, before the new name is typed.
    for (int k = 0; k < 6; ++k) removeNameChar(m.game);
    for (char c : std::string("ann lee")) appendNameChar(m.game, c);

    testing::internal::CaptureStdout();
    confirmName(m.game, 4242);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(gs.screen, Menu);
    EXPECT_EQ(gs.playerName, "ann lee");
    EXPECT_EQ(table(m.game, 2), withEmptyPlaces({{"ann lee", 730}}));
    // Checks the first printed line and the start of the next one.
    EXPECT_EQ(output.substr(0, 16), "0: ann lee 730\n1");
    EXPECT_EQ(gs.mode, Timed);
    // The new game starts with score 0, timeLeft 30000, all 64 blocks and lastTick set to the tick
    // passed in.
    EXPECT_EQ(gs.score, 0);
    EXPECT_EQ(gs.timeLeft, 30000);
    EXPECT_EQ(gs.blocksOnBoard, 64);
    EXPECT_EQ(gs.lastTick, 4242u);

    // The next name entry starts from the confirmed name.
    beginNameEntry(m.game);
    EXPECT_EQ(std::string(gs.nameBuffer), "ann lee");
    EXPECT_EQ(gs.nameLength, 7);
}

// Five deletes on a three-letter name leave it empty. The empty name is still entered, printed as
// 0: with two spaces before 10, and kept as the name offered next time.
TEST_F(ScoresTest, EmptyNameIsEnteredAndOfferedNextTime)
{
    GameState& gs = m.game;
    setTable(m.game, 0, {});
    gs.mode = Normal;
    gs.score = 10;
    gs.playerName = "Ada";
    beginNameEntry(m.game);
    for (int k = 0; k < 5; ++k) removeNameChar(m.game);
    testing::internal::CaptureStdout();
    confirmName(m.game, q.now.ticks);
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 8), "0:  10\n1");
    EXPECT_EQ(gs.playerName, "");
    EXPECT_EQ(table(m.game, 0)[0], (Place{"", 10}));
    beginNameEntry(m.game);
    EXPECT_EQ(gs.nameLength, 0);
    EXPECT_EQ(gs.nameBuffer[0], '\0');
}

}  // namespace
