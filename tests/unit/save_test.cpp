// The save file: its exact text, reading it back, damaged and cut files,
// and a save that cannot be written.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/board.h"
#include "midend/interface.h"
#include "game/state.h"
#include "persist/save.h"
#include "midend/restore.h"
#include "persist/save_format.h"
#include "midend/daily_play.h"
#include "tests/support/test_quarv.h"

namespace {

// Reads the whole file as raw bytes, so line ends and any NUL or carriage-return bytes come back
// exactly as stored; a file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode, so "\r\n" and other bytes reach the disk untranslated; an existing file is
// truncated first.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// getline drops each '\n' but keeps a '\r' before it, and a final line without a line end is still
// returned, so a 153-line save gives 153 entries.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Appends `end` after every line, the last one included, and never reads past `lines`. For
// example, joinLines(lines, 3) gives the first three lines, each ending in "\n".
std::string joinLines(const std::vector<std::string>& lines, size_t count, const char* end = "\n")
{
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + end;
    return text;
}

// Lists the current directory, which SetUp makes the test's own temporary folder. Sorting lets a
// test compare against a fixed vector, and it is how tests check that no temporary or ".damaged"
// file was left behind.
std::vector<std::string> directoryEntries()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every stored field, gathered independently of the writer.
struct Stored {
    // The three best scores, then color, x and y of each cell walking column by column, then the
    // block count, the colour counts and the single-number fields. A board colour sits at index 3
    // + 3 * (10 * column + row).
    std::vector<int32_t> numbers;
    std::string playerName;
    std::vector<std::string> names;
    std::vector<int32_t> scores;
};

// Walks gs.board column first, while the file stores cells row by row, so agreement with the
// writer's order is not assumed anywhere.
Stored stored(const GameState& gs)
{
    Stored s;
    for (int32_t best : gs.bestScore) s.numbers.push_back(best);
    for (const auto& column : gs.board) {
        for (const Cell& cell : column) {
            s.numbers.insert(s.numbers.end(), {cell.color, cell.x, cell.y});
        }
    }
    s.numbers.push_back(gs.blocksOnBoard);
    for (int32_t count : gs.colorCounts) s.numbers.push_back(count);
    s.numbers.insert(s.numbers.end(),
                     {gs.nextColor, gs.afterNextColor, gs.shotActive, gs.score, gs.cleared, gs.screen,
                      gs.mode, gs.missStreak, gs.shotSide, gs.shotLane, gs.busy, gs.shotColor,
                      gs.timeLeft});
    s.playerName = gs.playerName;
    for (const auto& table : gs.highScores) {
        for (const HighScoreEntry& place : table) {
            s.names.push_back(place.name);
            s.scores.push_back(place.score);
        }
    }
    return s;
}

void expectSame(const Stored& expected, const Stored& actual)
{
    EXPECT_EQ(expected.numbers, actual.numbers);
    EXPECT_EQ(expected.playerName, actual.playerName);
    EXPECT_EQ(expected.names, actual.names);
    EXPECT_EQ(expected.scores, actual.scores);
}

void expectFreshBoard(const GameState& gs)
{
    // A dealt board holds 64 blocks, the 8 by 8 interior, and only colours 1 to 6 are counted. The
    // loop below checks that the whole border ring, rows and columns 0 and 9, is empty.
    EXPECT_EQ(gs.blocksOnBoard, 64);
    int sum = 0;
    for (int c = 1; c <= 6; ++c) sum += gs.colorCounts[c];
    EXPECT_EQ(sum, 64);
    EXPECT_EQ(gs.colorCounts[0], 0);
    EXPECT_GE(gs.nextColor, 1);
    EXPECT_LE(gs.nextColor, 6);
    EXPECT_GE(gs.afterNextColor, 1);
    EXPECT_LE(gs.afterNextColor, 6);
    EXPECT_EQ(gs.shotActive, 0);
    EXPECT_EQ(gs.busy, 0);
    EXPECT_EQ(gs.score, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(gs.board[i][0].color, 0);
        EXPECT_EQ(gs.board[i][9].color, 0);
        EXPECT_EQ(gs.board[0][i].color, 0);
        EXPECT_EQ(gs.board[9][i].color, 0);
    }
}

std::string firstRunText()
{
    // The file a first start writes before dealing: three best-score lines, 100 cell lines, 8
    // count lines, then the remaining fields, the name "Player" and 30 places of "Player -1". That
    // is 153 lines.
    std::string text = "0\n0\n0\n";
    for (int i = 0; i < 100; ++i) text += "0 0,0\n";
    for (int i = 0; i < 8; ++i) text += "0\n";
    text += "0,0\n0\n0\n0\n1\n0\n0\n0,0\n0\n0\n0\nPlayer\n";
    for (int i = 0; i < 30; ++i) text += "Player -1\n";
    return text;
}

std::string thirtyPlayers()
{
    std::string text;
    // What a first-run load prints before its "loaded" line: one "Player" line for each of the 30
    // places in the three ten-place tables.
    for (int i = 0; i < 30; ++i) text += "Player\n";
    return text;
}

// A TIMED game caught with a Left shot into row 4 in flight, and tables
// with awkward names and extreme numbers.
void setUpShotInFlight(GameState& gs)
{
    // A fixed seed makes newGame deal the same board on every run.
    gs.random.reseed(7);
    gs.mode = Timed;
    gs.screen = Playing;
    newGame(gs);
    const BlockColor fired = gs.nextColor;
    // Column 0 is the left border, so the fired block sits in lane (row) 4 just outside the board.
    // The counts are raised with it so that the block and colour totals still agree, which a load
    // checks.
    gs.board[0][4] = Cell{fired, -171, -32};
    gs.colorCounts[fired] += 1;
    gs.blocksOnBoard += 1;
    gs.shotColor = fired;
    gs.nextColor = gs.afterNextColor;
    gs.afterNextColor = fired;
    gs.shotActive = 1;
    gs.busy = 9;
    gs.shotSide = Left;
    gs.shotLane = 4;
    gs.score = -40;
    gs.cleared = 12;
    gs.missStreak = 3;
    gs.timeLeft = -15;
    // The extremes of int32_t check that the whole number range survives a save and load.
    gs.bestScore[0] = INT32_MIN;
    gs.bestScore[1] = 0;
    gs.bestScore[2] = INT32_MAX;
    gs.playerName = "Ada Lovelace";
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 10; ++k) gs.highScores[t][k] = {"Player", -1};
    }
    // An empty name, a name with leading, trailing and doubled blanks, and a name that looks like
    // a score all have to come back unchanged.
    gs.highScores[0][0] = {"", 900};
    gs.highScores[0][1] = {" two  blanks ", 800};
    gs.highScores[0][2] = {"-1", 800};
    gs.highScores[1][0] = {"Bob", INT32_MAX};
    gs.highScores[2][9] = {"last place", 0};
}

// A NORMAL game at rest on the play screen.
void setUpGameAtRest(GameState& gs)
{
    // A different seed from setUpShotInFlight, so the two round-trip cases have different boards.
    gs.random.reseed(11);
    gs.mode = Normal;
    gs.screen = Playing;
    newGame(gs);
    gs.score = 350;
    gs.cleared = 9;
    gs.bestScore[0] = 1200;
    gs.bestScore[1] = 40;
    gs.bestScore[2] = 7;
    gs.playerName = "Grace";
    // Every place is reset first, so the tables do not depend on what an earlier step left in the
    // state.
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 10; ++k) gs.highScores[t][k] = {"Player", -1};
    }
    gs.highScores[0][0] = {"Grace", 1200};
    gs.highScores[0][1] = {"Linus T", 300};
    gs.highScores[1][0] = {"Ken", 40};
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the Xs in place and creates a folder that belongs to this test, so save
        // files from different tests never meet.
        char pattern[] = "/tmp/quarv_save_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // getcwd with a null buffer allocates the string, which is why it is freed here after
        // being copied.
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        oldDir_ = cwd;
        std::free(cwd);
        // The save code works on relative names such as "hiscore.dat", so every file a test
        // touches lands in the temporary folder.
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        setSaveDirectory("");  // a new folder: nothing read or written there yet
    }

    void TearDown() override
    {
        // Changes back to the old directory first, so the folder is not the current directory when
        // it is removed.
        EXPECT_EQ(chdir(oldDir_.c_str()), 0);
        std::error_code ignored;
        // Restores owner permissions in case a test made something read-only, so remove_all can
        // delete it. The error_code overloads keep a failed clean-up from throwing.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    // A new game start-up: a fresh midend, built on the heap and moved into
    // the test's, so that references to its game stay good.
    void startAfresh()
    {
        // `m` refers to q.m, so this replaces the contents of q's midend with defaults rather than
        // rebinding the reference.
        m = std::move(*std::make_unique<Midend>());
    }

    // Loads `text` from hiscore.dat and returns what was printed.
    std::string loadText(const std::string& text)
    {
        // Each call resets the midend and reseeds the generator before loading, so any board the
        // loader deals is the same on every run and nothing from an earlier case carries over.
        writeFile("hiscore.dat", text);
        startAfresh();
        m.game.random.reseed(3);
        testing::internal::CaptureStdout();
        loadGame(m.game);
        return testing::internal::GetCapturedStdout();
    }

    // Builds the save text in memory. SavingLeavesOtherTemporariesAndStartUpClearsLeftovers checks
    // that saveGame writes exactly this text to disk.
    std::string saveText() const { return writeSaveText(m.game, regularRules(m)); }

    std::string saveAndCapture()
    {
        testing::internal::CaptureStdout();
        saveGame(m.game, regularRules(m));
        return testing::internal::GetCapturedStdout();
    }

    TestQuarv q;
    Midend& m = q.m;
    std::string dir_;
    std::string oldDir_;
};

TEST_F(SaveFileTest, FirstRunPrintsTheDefaultsWritesThemAndThenDeals)
{
    // No hiscore.dat exists yet, so this covers the missing-file path.
    m.game.random.reseed(5);
    testing::internal::CaptureStdout();
    loadGame(m.game);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), thirtyPlayers() + "loaded Player\n");

    // The file holds the state from before the deal.
    EXPECT_EQ(readFile("hiscore.dat"), firstRunText());
    // Only the save file is present: writing the defaults leaves no temporary and makes no damaged
    // copy.
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"hiscore.dat"});

    const GameState& gs = m.game;
    expectFreshBoard(m.game);
    EXPECT_EQ(gs.screen, Menu);
    EXPECT_EQ(gs.mode, NoGame);
    EXPECT_EQ(gs.playerName, "Player");
    for (const auto& table : gs.highScores) {
        for (const HighScoreEntry& place : table) {
            EXPECT_EQ(place.name, "Player");
            EXPECT_EQ(place.score, -1);
        }
    }

}

TEST_F(SaveFileTest, EveryCellHasItsOwnLine)
{
    GameState& gs = m.game;
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 10; ++row) {
            // Each line is made unique: colour column % 7 - 1 runs from -1 to 5, x is -column and
            // y is 100 * row + column. For example, column 3 row 2 must appear as "2 -3,203" at
            // index 3 + 10 * 2 + 3 = 26.
            gs.board[column][row] = Cell{column % 7 - 1, -column, 100 * row + column};
        }
    }
    gs.nextColor = 4;
    gs.afterNextColor = 6;
    gs.shotSide = Bottom;
    gs.shotLane = 9;
    const std::vector<std::string> lines = splitLines(saveText());
    ASSERT_EQ(lines.size(), 153u);
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 10; ++row) {
            const std::string expected = std::to_string(column % 7 - 1) + " " +
                                         std::to_string(-column) + "," +
                                         std::to_string(100 * row + column);
            EXPECT_EQ(lines[3 + 10 * row + column], expected) << column << "," << row;
        }
    }
    // Index 111 holds next and after-next colour; index 118 holds side and lane, with Bottom
    // written as 2.
    EXPECT_EQ(lines[111], "4,6");
    EXPECT_EQ(lines[118], "2,9");
}

TEST_F(SaveFileTest, SaveThenLoadGivesBackEveryField)
{
    // Both a shot in flight and a game at rest go through the same save and reload.
    for (auto setUp : {setUpShotInFlight, setUpGameAtRest}) {
        startAfresh();
        setUp(m.game);
        const Stored before = stored(m.game);
        testing::internal::CaptureStdout();
        saveGame(m.game, regularRules(m));
        // A successful save prints nothing and leaves no temporary beside the file.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(directoryEntries(), std::vector<std::string>{"hiscore.dat"});

        startAfresh();
        // A non-zero particle count before loading shows that the load resets it to 0 instead of
        // leaving the old value.
        m.game.particleCount = 50;
        testing::internal::CaptureStdout();
        loadGame(m.game);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "dg\nloaded " + before.playerName + "\n");
        expectSame(before, stored(m.game));
        EXPECT_EQ(m.game.particleCount, 0);
    }
}

TEST_F(SaveFileTest, NameEntryRestoredOffersThePlayersName)
{
    setUpGameAtRest(m.game);
    // Saving on the name-entry screen must restore the entry box already filled with the player's
    // name and its length.
    m.game.screen = NameEntry;
    const std::string text = saveText();
    loadText(text);
    EXPECT_EQ(m.game.screen, NameEntry);
    EXPECT_STREQ(m.game.nameBuffer, "Grace");
    EXPECT_EQ(m.game.nameLength, 5);
}

TEST_F(SaveFileTest, EmptyPlayerNameAndBlankNamesReadBackUnchanged)
{
    setUpShotInFlight(m.game);
    m.game.playerName = "";
    m.game.highScores[2][0] = {" ", 5};
    const Stored before = stored(m.game);
    saveGame(m.game, regularRules(m));
    // The saved file is written back unchanged and loaded into a fresh midend. The "loaded" line
    // then ends right after its space, because the name is empty.
    EXPECT_EQ(loadText(readFile("hiscore.dat")), "dg\nloaded \n");
    expectSame(before, stored(m.game));
}

TEST_F(SaveFileTest, CarriageReturnsBeforeLineEndsAreAccepted)
{
    setUpShotInFlight(m.game);
    const Stored before = stored(m.game);
    const std::vector<std::string> lines = splitLines(saveText());
    // Every line end becomes "\r\n"; all fields must still read back exactly, with no '\r' left in
    // any name.
    loadText(joinLines(lines, lines.size(), "\r\n"));
    expectSame(before, stored(m.game));
}

// What survives a file that ends early or holds text where a number is due:
// every line that can be read, and the damaged file itself beside the save.
// Nothing is written over it at start-up.
TEST_F(SaveFileTest, DamagedFilesKeepWhatCanBeRead)
{
    setUpGameAtRest(m.game);
    const std::vector<std::string> lines = splitLines(saveText());
    const Stored full = stored(m.game);
    // Copies the good save, replaces one line (0-based index) and rejoins all 153 lines with "\n".
    auto edited = [&](size_t index, const std::string& line) {
        std::vector<std::string> l = lines;
        l[index] = line;
        return joinLines(l, 153);
    };

    struct Case {
        const char* what;
        std::string text;
        bool damaged;           // a .damaged copy and a line on stderr
        bool gameKept;          // the saved board is still in play
        const char* player;     // playerName afterwards
        int normalPlaces;       // leading places of the NORMAL table kept from the file
        int32_t normalBest;     // bestScore of NORMAL afterwards
    };
    // The good save without the final '\n' of its last table line.
    std::string noLastLineEnd = joinLines(lines, 153);
    noLastLineEnd.pop_back();
    std::string randomBytes;
    // Seed 99 makes the 3000 "random" bytes the same on every run.
    Random bytes(99);
    for (int i = 0; i < 3000; ++i) randomBytes += static_cast<char>(bytes.below(256));
    const Case cases[] = {
        {"text in a cell line (line 50)", edited(49, "blue 0,0"), true, false, "Grace", 10, 1200},
        {"cut after line 60", joinLines(lines, 60), true, false, "Player", 0, 1200},
        {"cut after line 3", joinLines(lines, 3), true, false, "Player", 0, 1200},
        {"cut inside line 112", joinLines(lines, 111) + lines[111].substr(0, 2), true, false, "Player", 0,
         1200},
        {"cut after line 122", joinLines(lines, 122), true, true, "Player", 0, 1200},
        {"cut after line 125", joinLines(lines, 125), true, true, "Grace", 2, 1200},
        {"cut after line 130", joinLines(lines, 130), true, true, "Grace", 10, 1200},
        {"text as missStreak", edited(117, "many"), true, false, "Grace", 10, 1200},
        {"comma missing between side and lane", edited(118, "0 0"), true, false, "Grace", 10, 1200},
        {"text as the NORMAL best score", edited(0, "lots"), true, false, "Grace", 10, 0},
        {"empty file", "", true, false, "Player", 0, 0},
        {"random bytes", randomBytes, true, false, nullptr, 0, 0},
        {"last line without its line end", noLastLineEnd, false, true, "Grace", 10, 1200},
        {"carriage returns before every line end", joinLines(lines, 153, "\r\n"), false, true, "Grace",
         10, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads into a fresh midend, so only the file decides the outcome.
        const std::string output = loadText(c.text);
        const GameState& gs = m.game;
        EXPECT_EQ(output, "dg\nloaded " + gs.playerName + "\n");
        if (c.player) {
            EXPECT_EQ(gs.playerName, c.player);
        }
        EXPECT_EQ(gs.bestScore[0], c.normalBest);
        // Loading never rewrites the file, damaged or not.
        EXPECT_EQ(readFile("hiscore.dat"), c.text);
        if (c.damaged) {
            EXPECT_EQ(readFile("hiscore.dat.damaged"), c.text);
        } else {
            EXPECT_EQ(directoryEntries(), std::vector<std::string>{"hiscore.dat"});
        }
        // Removes the damaged copy, so the next case shows whether it produces its own.
        std::remove("hiscore.dat.damaged");
        // The random-bytes case gives no expected name, so the table and board checks are skipped
        // for it.
        if (!c.player) continue;
        for (int k = 0; k < 10; ++k) {
            // Only the first two NORMAL places differ from the defaults "Player -1". A case that
            // keeps 10 places or 7 places therefore compares the same, and a case that keeps 2
            // already covers every place that differs.
            const HighScoreEntry expected =
                k < c.normalPlaces ? HighScoreEntry{full.names[k], full.scores[k]}
                                   : HighScoreEntry{"Player", -1};
            EXPECT_EQ(gs.highScores[0][k].name, expected.name) << k;
            EXPECT_EQ(gs.highScores[0][k].score, expected.score) << k;
        }
        if (c.gameKept) {
            EXPECT_EQ(gs.screen, Playing);
            EXPECT_EQ(gs.score, 350);
            for (int column = 0; column < 10; ++column) {
                for (int row = 0; row < 10; ++row) {
                    // full.numbers holds the three best scores first, then three numbers per cell
                    // walking column by column. For example, board[2][5] has its colour at 3 + 3 *
                    // 25 = 78.
                    EXPECT_EQ(gs.board[column][row].color, full.numbers[3 + 3 * (10 * column + row)]);
                }
            }
        } else {
            EXPECT_EQ(gs.screen, Menu);
            EXPECT_EQ(gs.mode, NoGame);
            expectFreshBoard(m.game);
        }
    }
}

// A table line that is only a name (a hand edit) keeps its text as the name;
// the game and the other places are untouched, and the file is kept.
TEST_F(SaveFileTest, TableLineWithoutAScoreKeepsItsName)
{
    setUpGameAtRest(m.game);
    std::vector<std::string> lines = splitLines(saveText());
    // Index 124 is place 1 of the NORMAL table, saved as "Linus T 300".
    lines[124] = "Linus";
    const std::string text = joinLines(lines, 153);
    loadText(text);
    const GameState& gs = m.game;
    EXPECT_EQ(gs.highScores[0][1].name, "Linus");
    EXPECT_EQ(gs.highScores[0][1].score, -1);
    EXPECT_EQ(gs.highScores[0][0].name, "Grace");
    EXPECT_EQ(gs.highScores[1][0].name, "Ken");
    EXPECT_EQ(gs.screen, Playing);
    // The load makes a damaged copy, yet the game and the other places stay in play.
    EXPECT_EQ(readFile("hiscore.dat.damaged"), text);
}

// Written by a first start that never got to quit: not damaged, it only
// needs its board. The tables and best scores stay, nothing is written.
TEST_F(SaveFileTest, NeverDealtFileGetsABoardAndKeepsItsTables)
{
    for (const bool firstRunFile : {true, false}) {
        SCOPED_TRACE(firstRunFile ? "the first-run file" : "a file with scores");
        std::string text = firstRunText();
        if (!firstRunFile) {
            setUpGameAtRest(m.game);
            // Zero next and after-next colours mark a game that was never dealt. The Scores screen
            // shows that the screen is kept while only a board is dealt.
            m.game.nextColor = 0;
            m.game.afterNextColor = 0;
            m.game.screen = Scores;
            text = saveText();
        }
        const Stored before = stored(m.game);
        EXPECT_EQ(loadText(text), "dg\nloaded " + std::string(firstRunFile ? "Player" : "Grace") + "\n");
        const GameState& gs = m.game;
        expectFreshBoard(m.game);
        // Nothing is written at start-up, and no damaged copy appears.
        EXPECT_EQ(readFile("hiscore.dat"), text);
        EXPECT_EQ(directoryEntries(), std::vector<std::string>{"hiscore.dat"});
        if (firstRunFile) {
            EXPECT_EQ(gs.screen, Menu);
            EXPECT_EQ(gs.mode, NoGame);
            // The first-run file has no scores or game type to compare, so the checks below apply
            // only to the file with scores.
            continue;
        }
        const Stored after = stored(m.game);
        EXPECT_EQ(after.names, before.names);
        EXPECT_EQ(after.scores, before.scores);
        EXPECT_EQ(gs.playerName, "Grace");
        EXPECT_EQ(gs.bestScore[0], 1200);
        EXPECT_EQ(gs.screen, Scores);
        EXPECT_EQ(gs.mode, Normal);
    }
}

// A game in progress that cannot be trusted is dealt anew on the menu; the
// scores, best scores and the name stay.
TEST_F(SaveFileTest, DamagedGameIsReplacedAndScoresKept)
{
    struct Case {
        const char* what;
        std::function<void(GameState&)> damage;
    };
    const Case cases[] = {
        {"colour above 6", [](GameState& gs) { gs.board[3][3].color = 7; }},
        // 6 is the daily page, which the writer saves as the menu; 7 is no screen.
        {"screen past the last", [](GameState& gs) { gs.screen = static_cast<ScreenState>(9); }},
        {"negative screen", [](GameState& gs) { gs.screen = static_cast<ScreenState>(-1); }},
        {"mode above 3", [](GameState& gs) { gs.mode = static_cast<GameMode>(4); }},
        {"play screen without a game type", [](GameState& gs) { gs.mode = NoGame; }},
        {"name entry without a game type",
         [](GameState& gs) { gs.mode = NoGame; gs.screen = NameEntry; }},
        {"shot side 4", [](GameState& gs) { gs.shotSide = static_cast<ShotSide>(4); }},
        {"shot lane 10", [](GameState& gs) { gs.shotLane = 10; }},
        {"negative shot lane", [](GameState& gs) { gs.shotLane = -1; }},
        {"busy on the menu", [](GameState& gs) { gs.screen = Menu; gs.busy = 5; }},
        {"busy without a shot", [](GameState& gs) { gs.busy = 5; }},
        {"shot without busy", [](GameState& gs) { gs.shotActive = 2; }},
        {"shot phase 3", [](GameState& gs) { gs.shotActive = 3; gs.busy = 4; gs.shotColor = 2; }},
        {"shot in flight on game over",
         [](GameState& gs) { gs.screen = GameOver; gs.shotActive = 2; gs.busy = 4; gs.shotColor = 2; }},
        {"shot in flight into an empty lane",
         [](GameState& gs) {
             // Empties column 5 rows 1 to 8 and lowers the counts to match, so the only fault left
             // is a shot in flight toward a lane with no blocks.
             for (int row = 1; row <= 8; ++row) {
                 gs.colorCounts[gs.board[5][row].color] -= 1;
                 gs.blocksOnBoard -= 1;
                 gs.board[5][row].color = 0;
             }
             gs.shotActive = 1;
             gs.busy = 3;
             gs.shotColor = 1;
             gs.shotSide = Top;
             gs.shotLane = 5;
         }},
        {"shot in flight into border lane 9",
         [](GameState& gs) { gs.shotActive = 1; gs.busy = 3; gs.shotColor = 1; gs.shotLane = 9; }},
        {"busy with no colour fired",
         [](GameState& gs) { gs.shotActive = 2; gs.busy = 3; gs.shotColor = 0; }},
        {"negative busy", [](GameState& gs) { gs.shotActive = 2; gs.busy = -3; gs.shotColor = 1; }},
        {"shot colour 9", [](GameState& gs) { gs.shotColor = 9; }},
        {"next colour 7", [](GameState& gs) { gs.nextColor = 7; }},
        {"negative next colour", [](GameState& gs) { gs.nextColor = -2; }},
        {"after-next colour 0", [](GameState& gs) { gs.afterNextColor = 0; }},
        {"block count off by one", [](GameState& gs) { gs.blocksOnBoard = 63; }},
        {"colour count off", [](GameState& gs) { gs.colorCounts[2] += 1; }},
        {"count of colour 0", [](GameState& gs) { gs.colorCounts[0] = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        setUpGameAtRest(m.game);
        const Stored before = stored(m.game);
        // The damage is applied after the good state is recorded, so `before` still holds the
        // names and scores that must survive.
        c.damage(m.game);
        const std::string output = loadText(saveText());
        EXPECT_EQ(output, "dg\nloaded Grace\n");

        const GameState& gs = m.game;
        const Stored after = stored(m.game);
        EXPECT_EQ(after.playerName, before.playerName);
        EXPECT_EQ(after.names, before.names);
        EXPECT_EQ(after.scores, before.scores);
        EXPECT_EQ(gs.bestScore[0], 1200);
        EXPECT_EQ(gs.bestScore[1], 40);
        EXPECT_EQ(gs.bestScore[2], 7);
        EXPECT_EQ(gs.screen, Menu);
        EXPECT_EQ(gs.mode, NoGame);
        // The damaged copy holds exactly the file that was read, since the original is not
        // rewritten.
        EXPECT_EQ(readFile("hiscore.dat.damaged"), readFile("hiscore.dat"));
        // After the reset, the shot colour must also be back within 0 to 6.
        EXPECT_GE(gs.shotColor, 0);
        EXPECT_LE(gs.shotColor, 6);
        expectFreshBoard(m.game);
        EXPECT_TRUE(gameInProgressIsSound(m.game));
    }
}

TEST_F(SaveFileTest, BlocksFarFromHomeComeBackCloserAndTheGameIsKept)
{
    // A shot released far outside the window starts far away; so does a
    // block stranded when the clock ran out. Neither may cost the game, but a
    // slide of years must not lock the mouse either.
    setUpGameAtRest(m.game);
    GameState& gs = m.game;
    // gs stays bound to m.game across the load, because loadText replaces the midend's contents
    // and does not replace the midend itself.
    const int32_t homeLeft = gs.board[0][4].x;
    gs.board[0][4].color = 2;
    gs.colorCounts[2] += 1;
    gs.blocksOnBoard += 1;
    gs.board[0][4].x = homeLeft - 935;  // released at logical x -933
    gs.board[0][4].y += 20;
    gs.board[5][5].y = 2000000000;
    gs.board[6][6].x = INT32_MIN;
    gs.shotActive = 1;
    gs.busy = 3;
    gs.shotColor = 2;
    gs.shotSide = Left;
    gs.shotLane = 4;
    Stored expected = stored(m.game);

    loadText(saveText());

    const Cell& shot = gs.board[0][4];
    // Each far position is pulled back to 640 from home along its axis. Here -935 becomes -640 and
    // 2000000000 becomes +640. The +20 on the shot's y is within range and is kept.
    EXPECT_EQ(shot.x, homeLeft - 640);
    EXPECT_EQ(shot.y, homeY(4) + 20);
    EXPECT_EQ(gs.board[5][5].y, homeY(5) + 640);
    EXPECT_EQ(gs.board[6][6].x, homeX(6) - 640);
    // Puts back the original far values, so the comparison below checks that every other field
    // came back untouched.
    gs.board[0][4].x = homeLeft - 935;
    gs.board[5][5].y = 2000000000;
    gs.board[6][6].x = INT32_MIN;
    expectSame(expected, stored(m.game));
}

TEST_F(SaveFileTest, EmptyCellsOfAnyNegativeColourAreKept)
{
    setUpGameAtRest(m.game);
    // Colour -1 and INT32_MIN are both read as empty cells. They keep their exact values and do
    // not make the game count as damaged.
    m.game.board[9][9].color = -1;
    m.game.board[0][3].color = INT32_MIN;
    const Stored before = stored(m.game);
    loadText(saveText());
    expectSame(before, stored(m.game));
}

TEST_F(SaveFileTest, NamesAndTableLinesFromAnEditedFile)
{
    setUpGameAtRest(m.game);
    std::vector<std::string> lines = splitLines(saveText());
    const std::string longName(150, 'n');
    // Index 122 is the player name line. At 150 characters it is cut to its first 99.
    lines[122] = longName;
    const struct {
        const char* line;
        const char* name;
        int32_t score;
    } places[] = {
        {"Bob Smith 12", "Bob Smith", 12},
        {" 5", "", 5},
        {"NoScore", "NoScore", -1},
        {"Bob x", "Bob x", -1},
        {"", "", -1},
        {"Eve 0x10", "Eve", 16},
        {"Max 99999999999", "Max", INT32_MAX},
        {"Tab\t-7", "Tab\t-7", -1},
    };
    // Overwrites NORMAL places 0 to 7, at indices 123 to 130.
    for (size_t k = 0; k < std::size(places); ++k) lines[123 + k] = places[k].line;
    // Index 133 is place 0 of the second table. Its name is cut to 99 characters while its score
    // 77 is still read.
    lines[133] = std::string(120, 'h') + " 77";
    loadText(joinLines(lines, 153));

    const GameState& gs = m.game;
    EXPECT_EQ(gs.playerName, longName.substr(0, 99));
    for (size_t k = 0; k < std::size(places); ++k) {
        SCOPED_TRACE(places[k].line);
        EXPECT_EQ(gs.highScores[0][k].name, places[k].name);
        EXPECT_EQ(gs.highScores[0][k].score, places[k].score);
    }
    EXPECT_EQ(gs.highScores[1][0].name, std::string(99, 'h'));
    EXPECT_EQ(gs.highScores[1][0].score, 77);
}

TEST_F(SaveFileTest, CutPlayerNameReadsBackTheSame)
{
    setUpGameAtRest(m.game);
    std::vector<std::string> lines = splitLines(saveText());
    // One name is over 99 characters with carriage returns near the cut. The other holds a '\r'
    // and a NUL byte. Whatever part the first load keeps must then survive another save and load
    // unchanged.
    for (const std::string& name : {std::string(98, 'n') + "\r\rxyz", std::string("ab\r") + '\0' + "cd"}) {
        lines[122] = name;
        loadText(joinLines(lines, 153));
        const std::string kept = m.game.playerName;
        EXPECT_LE(kept.size(), 99u);
        loadText(saveText());
        EXPECT_EQ(m.game.playerName, kept);
    }
}

// A save never removes a temporary that another game may still be writing;
// start-up (under the lock) clears the player's own leftovers.
TEST_F(SaveFileTest, SavingLeavesOtherTemporariesAndStartUpClearsLeftovers)
{
    writeFile("hiscore.dat", "old");
    // A temporary with the bare ".tmp" name and three with a random part. None of them may be
    // touched by a save, since another running game could still be writing one.
    writeFile("hiscore.dat.tmp", "the fixed name some saves used, left by a crash");
    writeFile("hiscore.dat.Ab12Cd.tmp", "another game's save in progress");
    writeFile("settings.txt.Xy34Zw.tmp", "sound=off\n");
    writeFile("daily.txt.Qr56St.tmp", "QDAY1 17 0 0 playing pending QD1 17");
    writeFile("notes.tmp", "not the game's");
    setUpShotInFlight(m.game);
    EXPECT_EQ(saveAndCapture(), "");
    EXPECT_EQ(readFile("hiscore.dat"), saveText());
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"daily.txt.Qr56St.tmp", "hiscore.dat",
                                                            "hiscore.dat.Ab12Cd.tmp", "hiscore.dat.tmp",
                                                            "notes.tmp", "settings.txt.Xy34Zw.tmp"}));
    // Removes the four temporaries named after game files and returns that count. "notes.tmp"
    // stays because no game file has that name.
    EXPECT_EQ(removeLeftoverTemporaries(), 4);
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"hiscore.dat", "notes.tmp"}));
}

TEST_F(SaveFileTest, LinkedSaveFileStaysLinked)
{
    ASSERT_EQ(mkdir("real", 0755), 0);
    writeFile("real/scores", "old");
    // The save name is a symbolic link to a file in another folder.
    ASSERT_EQ(symlink("real/scores", "hiscore.dat"), 0);
    setUpGameAtRest(m.game);
    EXPECT_EQ(saveAndCapture(), "");
    struct stat info;
    // lstat looks at the link itself: the save must write through the link and not replace it with
    // a regular file.
    ASSERT_EQ(lstat("hiscore.dat", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile("real/scores"), saveText());
}

TEST_F(SaveFileTest, SavedFileKeepsItsModeAndNewOnesFollowTheUmask)
{
    writeFile("hiscore.dat", "1\n2\n3\nsaved earlier\n");
    // The existing file is 0640 on purpose, which differs from what the default umask would give a
    // new file.
    ASSERT_EQ(chmod("hiscore.dat", 0640), 0);
    setUpGameAtRest(m.game);
    EXPECT_EQ(saveAndCapture(), "");
    EXPECT_EQ(readFile("hiscore.dat"), saveText());
    struct stat info;
    ASSERT_EQ(stat("hiscore.dat", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    ASSERT_EQ(unlink("hiscore.dat"), 0);
    // With umask 027, a new file made as 0666 ends up as 0666 & ~027 = 0640.
    const mode_t oldMask = umask(027);
    setSaveDirectory("");  // reads the umask
    EXPECT_EQ(saveAndCapture(), "");
    // Restores the umask and has the save code read it again, so later tests see the normal mask.
    umask(oldMask);
    setSaveDirectory("");
    ASSERT_EQ(stat("hiscore.dat", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"hiscore.dat"});
}

TEST_F(SaveFileTest, ShortWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    const std::string old = firstRunText();
    writeFile("hiscore.dat", old);
    setUpShotInFlight(m.game);

    // A file size limit fails the write part way, whoever runs the test.
    struct rlimit saved;
    // The original limit is saved so it can be restored right after the save.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // 512 bytes is less than a full save, whose 153 lines include 100 cell lines.
    small.rlim_cur = 512;
    // Writing past RLIMIT_FSIZE normally raises SIGXFSZ, which would end the test process.
    // Ignoring it makes the write fail with an error instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string output = saveAndCapture();
    // The limit and the handler are restored before any check, so a failed expectation cannot
    // leave them in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    // The failure is reported once, with no line end, and the old file and folder are left as they
    // were.
    EXPECT_EQ(output, "HISCORE NO SAVE");
    EXPECT_EQ(readFile("hiscore.dat"), old);
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"hiscore.dat"});
}

TEST_F(SaveFileTest, ReadOnlySaveFileIsLeftAlone)
{
    // Root ignores permission bits, so the file would not stay read-only.
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    writeFile("hiscore.dat", "kept");
    // A 0444 file in a writable folder: the save must report failure instead of replacing the
    // file.
    ASSERT_EQ(chmod("hiscore.dat", 0444), 0);
    setUpGameAtRest(m.game);
    EXPECT_EQ(saveAndCapture(), "HISCORE NO SAVE");
    EXPECT_EQ(readFile("hiscore.dat"), "kept");
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"hiscore.dat"});
}

}  // namespace
