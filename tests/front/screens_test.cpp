// What the screens lay out, read from the display list they record (texts
// with their font, scale, position and alignment; quads with their corners
// and picture), and a few pixel checks that pictures, glyphs and
// the panel's curve come out upright and in place through the real paths.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "assets/glf.h"
#include "assets/tga.h"
#include "midend/actions.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "midend/interface.h"
#include "game/state.h"
#include "render/daily_page.h"
#include "render/display_list.h"
#include "render/gauge.h"
#include "render/presentation.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/screen_layers.h"
#include "render/text.h"
#include "render/viewport.h"
#include "render/replay.h"
#include "tests/support/test_screen.h"

namespace {

constexpr TextAlign L = TextAlign::Left;
constexpr TextAlign C = TextAlign::Centre;
constexpr TextAlign R = TextAlign::Right;

// Every printable character 4 units wide at scale 1.
Font evenFont(GLuint name)
{
    Font font;
    font.textureName = name;
    font.textureWidth = 16;
    font.textureHeight = 8;
    font.firstChar = 32;
    font.lastChar = 126;
    font.glyphs.assign(font.lastChar - font.firstChar + 1, FontGlyph{0.25f, 1.0f, 0, 0, 1, 1});
    return font;
}

struct DrawnText {
    std::string text;
    const Font* font;
    float scale;
    float x;
    float y;
    TextAlign align;
};

struct DrawnQuad {
    unsigned texture;  // bound when drawn; 0 for a plain quad
    float x1, y1, x2, y2;
    float sLeft, tTop, sRight, tBottom;
};

// The texts and quads of a display list, in drawing order.
struct DrawRecord {
    std::vector<DrawnText> texts;
    std::vector<DrawnQuad> quads;
};

DrawRecord readList(const DisplayList& list)
{
    DrawRecord record;
    unsigned bound = 0;
    for (const DrawCommand& c : list.commands) {
        if (c.op == DrawOp::Bind) bound = static_cast<unsigned>(c.i[0]);
        if (c.op == DrawOp::Quad) {
            record.quads.push_back({bound, c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5], c.f[6], c.f[7]});
        }
        if (c.op == DrawOp::Text) {
            record.texts.push_back(
                {list.text(c), list.font(c), c.f[0], c.f[1], c.f[2], static_cast<TextAlign>(c.i[2])});
        }
    }
    return record;
}

struct Want {
    std::string text;
    const Font* font;
    float scale, x, y;
    TextAlign align;
};

class ScreensTest : public ::testing::Test {
protected:
    static SDL_Window* window;
    static SDL_GLContext context;
    static GLuint names[8];

    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("Quarv screens test", 0, 0, 480, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        setFrameGlState();
        glGenTextures(8, names);
        const uint8_t white[4] = {255, 255, 255, 255};
        for (GLuint name : names) {
            glBindTexture(GL_TEXTURE_2D, name);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        }
    }

    static void TearDownTestSuite()
    {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    static std::unique_ptr<Texture> picture(GLuint name)
    {
        auto t = std::make_unique<Texture>();
        t->textureName = name;
        return t;
    }

    void SetUp() override
    {
        windowViewport() = letterbox(480, 720);
        GameState& gs = m.game;
        p.font = evenFont(names[0]);
        p.smallFont = evenFont(names[1]);
        p.buttonsTexture = picture(names[2]);
        p.buttonTextTexture = picture(names[3]);
        p.menuTextTexture = picture(names[4]);
        p.helpTextures[3] = picture(names[5]);
        gs.nextColor = 1;
        gs.afterNextColor = 2;
    }

    // Records one drawing step alone and reads what it drew.
    void recordStep(void (*step)(const Scene&))
    {
        recordingList().clear();
        step(Scene{m, p});
        record = readList(recordingList());
    }

    void tickAndDraw() { ::tickAndDraw(m, p, q.now); }

    // Records only the screen over the play screen.
    void overlay() { recordStep(recordOverlay); }

    void expectTexts(const std::vector<Want>& want)
    {
        ASSERT_EQ(record.texts.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const DrawnText& got = record.texts[i];
            SCOPED_TRACE(want[i].text);
            EXPECT_EQ(got.text, want[i].text);
            EXPECT_EQ(got.font, want[i].font) << (got.font == &p.font ? "font" : "smallFont");
            EXPECT_FLOAT_EQ(got.scale, want[i].scale);
            EXPECT_FLOAT_EQ(got.x, want[i].x);
            EXPECT_FLOAT_EQ(got.y, want[i].y);
            EXPECT_EQ(got.align, want[i].align);
        }
    }

    // The quads drawn with a texture name.
    std::vector<DrawnQuad> quadsOf(unsigned texture) const
    {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : record.quads)
            if (q.texture == texture) out.push_back(q);
        return out;
    }

    bool hasPlainQuad(float x1, float y1, float x2, float y2) const
    {
        for (const DrawnQuad& q : quadsOf(0))
            if (q.x1 == x1 && q.y1 == y1 && q.x2 == x2 && q.y2 == y2) return true;
        return false;
    }

    static void expectQuad(const DrawnQuad& q, float x1, float y1, float x2, float y2, float sLeft, float sRight)
    {
        EXPECT_FLOAT_EQ(q.x1, x1);
        EXPECT_FLOAT_EQ(q.y1, y1);
        EXPECT_FLOAT_EQ(q.x2, x2);
        EXPECT_FLOAT_EQ(q.y2, y2);
        EXPECT_FLOAT_EQ(q.sLeft, sLeft);
        EXPECT_FLOAT_EQ(q.sRight, sRight);
        EXPECT_FLOAT_EQ(q.tTop, 1.0f);  // upright: t = 1 at the top
        EXPECT_FLOAT_EQ(q.tBottom, 0.0f);
    }

    struct Rgb {
        int r, g, b;
    };
    // The pixel under a drawing-frame point of the 480 x 720 window.
    static Rgb at(double x, double y)
    {
        uint8_t rgba[4] = {};
        glReadPixels(int((x + 160) * 1.5), 719 - int((y + 220) * 1.5), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    static void expectRgb(Rgb got, int r, int g, int b, const char* where)
    {
        EXPECT_NEAR(got.r, r, 3) << where;
        EXPECT_NEAR(got.g, g, 3) << where;
        EXPECT_NEAR(got.b, b, 3) << where;
    }

    DrawRecord record;
    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
};

SDL_Window* ScreensTest::window = nullptr;
SDL_GLContext ScreensTest::context = nullptr;
GLuint ScreensTest::names[8] = {};

TEST_F(ScreensTest, FirstRunMenuShowsNothingToResumeOnTheRightHalf)
{
    const Font& small = p.smallFont;
    m.game.screen = Menu;
    overlay();
    EXPECT_EQ(quadsOf(names[2]).size(), 1u);  // the buttons, whole
    EXPECT_EQ(quadsOf(names[3]).size(), 1u);  // their labels, whole
    std::vector<DrawnQuad> text = quadsOf(names[4]);
    ASSERT_EQ(text.size(), 1u);
    expectQuad(text[0], -160, -220, 0, 260, 0.0f, 0.5f);  // hints only: the left half
    expectTexts({});

    // With a game to resume, its button and hint show as well, and the
    // name of the game RESUME brings back: the one paused last.
    const struct {
        GameMode mode;
        bool dailyPaused;
        const char* name;
    } cases[] = {
        {Normal, false, "NORMAL"}, {Hard, false, "HARD"}, {Timed, false, "TIMED"},
        {NoGame, true, "DAILY #17"}, {Timed, true, "DAILY #17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.game.mode = c.mode;
        m.resumeDaily = c.dailyPaused;
        m.daily.days.clear();
        if (c.dailyPaused) m.daily.days.push_back(DailyDay{DailyResult{17, 300, 2, false}, Posting::Pending, {}});
        overlay();
        text = quadsOf(names[4]);
        ASSERT_EQ(text.size(), 2u);
        expectQuad(text[0], -160, -220, 0, 260, 0.0f, 0.5f);
        expectQuad(text[1], 0, -220, 160, 260, 0.5f, 1.0f);
        expectTexts({{"TAP TO RESUME", &small, 0.65f, 50, -240, L}, {c.name, &small, 0.7f, 80, -100, C}});
    }
}

// The calendar on the DAILY button shows today's UTC day of the month,
// written over the blank leaf of the menu's picture.
TEST_F(ScreensTest, MenuCalendarShowsTodaysDayOfTheMonth)
{
    const Font& small = p.smallFont;
    m.game.screen = Menu;
    const struct {
        int64_t at;
        const char* day;
    } cases[] = {
        {unixTimeOfDay(5), "5"},                   // 2026-12-05, at midnight
        {unixTimeOfDay(17) + 86399, "17"},         // the last second of 2026-12-17
        {unixTimeOfDay(31) + 3600, "31"},
        {unixTimeOfDay(32) + 3600, "1"},           // 2027-01-01
    };
    for (const auto& c : cases) {
        m.now.unixSeconds = c.at;
        overlay();
        expectTexts({{c.day, &small, 0.6f, -127, -116, C}});
    }
}

TEST_F(ScreensTest, NameEntryTextsFollowTheGame)
{
    GameState& gs = m.game;
    const Font& font = p.font;
    const Font& small = p.smallFont;
    gs.screen = NameEntry;
    gs.mode = Hard;
    gs.blocksOnBoard = 5;
    gs.score = 700;
    gs.bestScore[1] = 700;
    gs.cleared = 12;
    std::strcpy(gs.nameBuffer, "Ann");
    gs.nameLength = 3;
    overlay();
    expectTexts({
        {"Ann", &font, 0.75f, -22, 28, L},
        {"GAME", &font, 2, -120, -90, L},
        {"OVER", &font, 2, -80, -160, L},
        {"TAP TO CONTINUE", &small, 0.65f, 40, -240, L},
        {"NEW HIGHSCORE!", &small, 0.9f, 55, 60, C},
        {"QUARV CLEARED:   12", &small, 0.75f, 52, -38, C},
        {"FINAL SCORE:   700", &small, 0.75f, 52, -6, C},
        {"GAME TYPE: HARD", &small, 0.75f, 52, -70, C},
    });
    // The caret stands right after the name (3 glyphs of 3 units).
    EXPECT_TRUE(hasPlainQuad(-12.0f, -26.0f, -10.5f, 0.0f));

    // A cleared board, a score below the best, a TIMED game.
    gs.blocksOnBoard = 0;
    gs.mode = Timed;
    gs.bestScore[2] = 701;
    gs.nameBuffer[0] = '\0';
    gs.nameLength = 0;
    overlay();
    expectTexts({
        {"", &font, 0.75f, -22, 28, L},
        {"COMPLETE!", &font, 1.8f, 0, -120, C},
        {"TAP TO CONTINUE", &small, 0.65f, 40, -240, L},
        {"QUARV CLEARED:   12", &small, 0.75f, 52, -38, C},
        {"FINAL SCORE:   700", &small, 0.75f, 52, -6, C},
        {"GAME TYPE: TIME", &small, 0.75f, 52, -70, C},
    });
    EXPECT_TRUE(hasPlainQuad(-21.0f, -26.0f, -19.5f, 0.0f));

    // No game type, no line for it.
    gs.mode = NoGame;
    overlay();
    for (const DrawnText& t : record.texts) EXPECT_EQ(t.text.find("GAME TYPE"), std::string::npos);
}

TEST_F(ScreensTest, NameBoxShowsTheEndOfALongNameWithTheCaretInside)
{
    GameState& gs = m.game;
    gs.screen = NameEntry;
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::strcpy(gs.nameBuffer, typed.c_str());
    gs.nameLength = static_cast<int32_t>(typed.size());
    overlay();
    const std::string shown = record.texts.at(0).text;
    // 3 units a glyph: the dots and 45 characters fill 144 of the 145.5
    // units left of the caret.
    EXPECT_EQ(shown, "..." + typed.substr(typed.size() - 45));
    EXPECT_TRUE(hasPlainQuad(-22.0f + 144.0f + 1.0f, -26.0f, -22.0f + 144.0f + 2.5f, 0.0f));
    EXPECT_EQ(std::string(gs.nameBuffer), typed);  // drawing never cuts what is stored
    EXPECT_EQ(gs.nameLength, static_cast<int32_t>(typed.size()));
}

// Keys and pads show where they stand: a frame round the focused menu
// button, the offered character at the name's caret. Neither shows
// unless asked for, so the screens stay as the mouse sees them.
TEST_F(ScreensTest, FocusFrameAndOfferedCharacterOnlyWhenShown)
{
    GameState& gs = m.game;
    gs.screen = Menu;
    overlay();
    EXPECT_TRUE(quadsOf(0).empty());
    const struct {
        GameMode mode;
        int32_t focus;
        float left, top, right;  // the frame's top bar, in the drawing frame
    } frames[] = {
        {NoGame, -1, -151, -49, -1},  // NORMAL
        {Normal, -1, 38, -3, 122},    // RESUME
        {NoGame, 4, -151, 95, -1},    // DAILY
        {Normal, 6, -151, 201, -1},   // HELP
    };
    for (const auto& f : frames) {
        gs.mode = f.mode;
        m.ui.menuFocus = f.focus;
        m.ui.menuFocusShown = 1;
        overlay();
        EXPECT_TRUE(hasPlainQuad(f.left, f.top, f.right, f.top + 2)) << f.mode << " " << f.focus;
        EXPECT_EQ(quadsOf(0).size(), 8u);  // the bright frame and its dark rim
    }

    gs.screen = NameEntry;
    std::strcpy(gs.nameBuffer, "Ann");
    gs.nameLength = 3;
    m.ui.nameOffer = 'b';
    overlay();
    // "Ann" is 9 units; the offered b gets 6 (its 3, widened so that a
    // space shows), underlined, and the caret follows it.
    ASSERT_GE(record.texts.size(), 2u);
    EXPECT_EQ(record.texts[0].text, "Ann");
    EXPECT_EQ(record.texts[1].text, "b");
    EXPECT_FLOAT_EQ(record.texts[1].x, -13.0f);
    EXPECT_TRUE(hasPlainQuad(-6.0f, -26.0f, -4.5f, 0.0f));
    EXPECT_TRUE(hasPlainQuad(-12.0f, -2.0f, -7.0f, 0.0f));
    m.ui.nameOffer = 0;
    overlay();
    EXPECT_EQ(record.texts[1].text, "COMPLETE!");
    EXPECT_EQ(quadsOf(0).size(), 1u);  // the caret alone
}

TEST_F(ScreensTest, ScoreTablesListTheFilledPlacesWithLongNamesCut)
{
    GameState& gs = m.game;
    const Font& font = p.font;
    const Font& small = p.smallFont;
    gs.screen = Scores;
    for (auto& table : gs.highScores)
        for (HighScoreEntry& place : table) place = {"Player", -1};

    // No scores at all.
    m.ui.pageIndex = 0;
    overlay();
    expectTexts({
        {"NO SCORES", &small, 1, -7, -30, C},
        {"<", &small, 2, -144, -200, L},
        {">", &small, 2, 112, -200, L},
        {"MENU", &small, 1.25f, 0, -215, C},
        {"NORMAL", &font, 0.8f, -7, 77, C},
    });
    for (const DrawnQuad& q : quadsOf(0)) EXPECT_FALSE(q.x1 == -85 && q.y1 == -35) << "a panel without rows";

    // Three places in the HARD table; the fourth is empty and ends it.
    const std::string longName = "Maximilian Alexander of the Far Northern Hills";
    m.ui.pageIndex = 1;
    gs.highScores[1][0] = {longName, 1234567};
    gs.highScores[1][1] = {"Ann", 48200};
    gs.highScores[1][2] = {"Jo", 0};
    gs.highScores[1][3] = {"Never", -1};
    gs.highScores[1][4] = {"Shown", 10};
    overlay();
    EXPECT_TRUE(hasPlainQuad(-85, -35, 65, 43));  // the panel behind three rows
    ASSERT_EQ(record.texts.size(), 10u);
    // "1,234,567" is 34.2 units wide at 0.95, so a name has 99.8 units:
    // 23 characters and the dots, 3.8 units each.
    EXPECT_EQ(record.texts[0].text, longName.substr(0, 23) + "...");
    EXPECT_EQ(gs.highScores[1][0].name, longName);
    record.texts[0].text = longName;  // compared in full below
    expectTexts({
        {longName, &small, 0.95f, -80, 35, L},
        {"1,234,567", &small, 0.95f, 60, 35, R},
        {"Ann", &small, 0.95f, -80, 10, L},
        {"48,200", &small, 0.95f, 60, 10, R},
        {"Jo", &small, 0.95f, -80, -15, L},
        {"0", &small, 0.95f, 60, -15, R},
        {"<", &small, 2, -144, -200, L},
        {">", &small, 2, 112, -200, L},
        {"MENU", &small, 1.25f, 0, -215, C},
        {"HARD", &font, 0.8f, -7, 77, C},
    });

    // Ten places: the panel reaches 218 and the last row's top lies at 190.
    for (int i = 0; i < kTablePlaces; ++i) gs.highScores[2][i] = {"P", 100 - i};
    m.ui.pageIndex = 2;
    overlay();
    EXPECT_TRUE(hasPlainQuad(-85, -35, 65, 218));
    EXPECT_FLOAT_EQ(record.texts.at(18).y, -190.0f);
    EXPECT_EQ(record.texts.back().text, "TIMED");

    // An index a damaged save left out of range: table 0, no title.
    m.ui.pageIndex = 7;
    overlay();
    EXPECT_EQ(record.texts.at(0).text, "NO SCORES");
    EXPECT_EQ(record.texts.back().text, "MENU");
}

TEST_F(ScreensTest, GameOverPanelAndTextsFollowTheBoard)
{
    GameState& gs = m.game;
    const Font& font = p.font;
    const Font& small = p.smallFont;
    gs.screen = GameOver;
    gs.blocksOnBoard = 3;
    overlay();
    EXPECT_TRUE(hasPlainQuad(-100, -130, 100, 58));
    expectTexts({
        {"GAME", &font, 1.75f, -95, 125, L},
        {"OVER", &font, 1.75f, -65, 75, L},
        {"TAP TO CONTINUE", &small, 1, 0, -10, C},
    });
    gs.blocksOnBoard = 0;
    overlay();
    EXPECT_TRUE(hasPlainQuad(-100, -75, 100, 53));
    expectTexts({
        {"COMPLETE", &font, 1.18f, 0, 65, C},
        {"TAP TO CONTINUE", &small, 1, 0, -10, C},
    });
}

// The day's page follows the days played and the day turned to: its texts
// in drawing order (the chart's labels and legend, the arrows, the day, the
// streaks, the countdown and the buttons).
TEST_F(ScreensTest, DailyPageShowsTheDayItsResultAndTheNextBoard)
{
    m.now.unixSeconds = unixTimeOfDay(17) + 24 * 3600 - (3 * 3600 + 11 * 60 + 30);  // 3:11:30 before midnight
    m.dailyIntroSeen = true;
    const std::vector<DailyResult> month = {{17, 5400, 9, true}, {16, 900, 3, true}, {14, 7000, 12, true}};
    const struct {
        const char* what;
        std::vector<DailyResult> days;
        int32_t shown;  // 0: the page as it opens
        const char* scale;  // the best in view, at the chart's top line
        const char* date;
        const char* result;
        const char* streaks;
        const char* totals;
        const char* play;
    } cases[] = {
        {"nothing played", {}, 0, "0", "2026-12-17 UTC   TODAY", "NOT PLAYED YET", "STREAK 0   BEST STREAK 0",
         "DAYS PLAYED 0   BEST SCORE 0", "PLAY TODAY'S BOARD"},
        {"today ended after yesterday, a gap before", month, 0, "7,000", "2026-12-17 UTC   TODAY", "5,400 IN 9 SHOTS",
         "STREAK 2   BEST STREAK 2", "DAYS PLAYED 3   BEST SCORE 7,000", "PRACTICE TODAY'S BOARD"},
        {"today in progress", {{17, 100, 1, false}}, 0, "100", "2026-12-17 UTC   TODAY", "PLAYING: 100 IN 1 SHOT",
         "STREAK 1   BEST STREAK 1", "DAYS PLAYED 1   BEST SCORE 100", "GO ON WITH TODAY'S BOARD"},
        {"yesterday's game goes on past midnight", {{16, 300, 2, false}}, 0, "300", "2026-12-17 UTC   TODAY",
         "NOT PLAYED YET", "STREAK 1   BEST STREAK 1", "DAYS PLAYED 1   BEST SCORE 300", "GO ON WITH #16"},
        {"a clock set back before the last ranked day", {{20, 900, 4, true}}, 0, "0", "2026-12-17 UTC   TODAY",
         "CLOCK BEHIND #20: PRACTICE ONLY", "STREAK 0   BEST STREAK 1", "DAYS PLAYED 1   BEST SCORE 900",
         "PRACTICE TODAY'S BOARD"},
        {"yesterday turned to", month, 16, "7,000", "2026-12-16 UTC   YESTERDAY", "900 IN 3 SHOTS",
         "STREAK 2   BEST STREAK 2", "DAYS PLAYED 3   BEST SCORE 7,000", "PRACTICE #16"},
        {"a missed day turned to", month, 15, "7,000", "2026-12-15 UTC   2 DAYS AGO", "NOT PLAYED",
         "STREAK 2   BEST STREAK 2", "DAYS PLAYED 3   BEST SCORE 7,000", "PRACTICE #15"},
        {"day 1 has no day before it", {}, 1, "0", "2026-12-01 UTC   16 DAYS AGO", "NOT PLAYED",
         "STREAK 0   BEST STREAK 0", "DAYS PLAYED 0   BEST SCORE 0", "PRACTICE #1"},
    };
    m.dailyIntroSeen = true;  // the page itself; its first card is drawn over it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m.daily = DailyPlay();
        for (const DailyResult& r : c.days) m.daily.days.push_back(DailyDay{r, Posting::Pending, {}});
        m.game.screen = DailyPage;
        m.ui.dailyDay = c.shown;
        overlay();
        const int32_t shown = c.shown ? c.shown : 17;
        const std::vector<std::string> want = {
            "LAST 30 DAYS", c.scale, "2026-12-01", "2026-12-17", "SCORE", "MISSED", "DAY SHOWN", "<", ">",
            "DAILY #" + std::to_string(shown), c.date, c.result, c.streaks, c.totals, "NEXT BOARD IN 3:11:30",
            c.play, "MENU", "SHARE",
        };
        std::vector<std::string> got;
        for (const DrawnText& t : record.texts) got.push_back(t.text);
        EXPECT_EQ(got, want);
        // The arrows and SHARE are dimmed when they have nothing to do:
        // back before day 1, forward past today, sharing a day not played.
        bool played = false;
        for (const DailyResult& r : c.days) played = played || r.day == shown;
        std::map<std::string, float> alpha;
        const DisplayList& list = recordingList();
        float current = 1.0f;
        for (const DrawCommand& command : list.commands) {
            if (command.op == DrawOp::Color) current = command.f[3];
            if (command.op == DrawOp::Text) alpha[list.text(command)] = current;
        }
        EXPECT_EQ(alpha["<"] == 1.0f, shown > 1);
        EXPECT_EQ(alpha[">"] == 1.0f, shown < 17);
        EXPECT_EQ(alpha["SHARE"] == 1.0f, played);
    }
}

// Each of the page's buttons is drawn as a framed face whose rectangle is
// the one its taps hit, and its label is centred in it.
TEST_F(ScreensTest, DailyPageButtonsAreWhereTheirTapsGo)
{
    m.now.unixSeconds = unixTimeOfDay(17) + 3600;
    m.daily.days.push_back(DailyDay{{16, 900, 3, true}, Posting::Pending, {}});
    m.game.screen = DailyPage;
    m.ui.dailyDay = 16;
    m.dailyIntroSeen = true;
    overlay();
    const struct {
        BoardBox box;
        Act act;
        const char* label;
    } buttons[] = {
        {kDailyPlayButton, Act::StartDaily, "PRACTICE #16"}, {kDailyBackButton, Act::PageBack, "<"},
        {kDailyForwardButton, Act::PageForward, ">"},        {kDailyMenuButton, Act::ToMenu, "MENU"},
        {kDailyShareButton, Act::Share, "SHARE"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.label);
        const float left = b.box.left - 160.0f, top = b.box.top - 220.0f;
        const float right = b.box.right - 160.0f, bottom = b.box.bottom - 220.0f;
        EXPECT_TRUE(hasPlainQuad(left, top, right, bottom)) << "the button's face";
        for (const LogicalPoint p : {LogicalPoint{b.box.left, b.box.top}, LogicalPoint{b.box.right, b.box.bottom},
                                     LogicalPoint{(b.box.left + b.box.right) / 2, (b.box.top + b.box.bottom) / 2}}) {
            EXPECT_EQ(actionAt(m, DailyPage, p).act, b.act) << p.x << "," << p.y;
        }
        EXPECT_NE(actionAt(m, DailyPage, {b.box.left - 1, b.box.top}).act, b.act);
        EXPECT_NE(actionAt(m, DailyPage, {b.box.left, b.box.bottom + 1}).act, b.act);
        bool labelled = false;
        for (const DrawnText& t : record.texts) {
            if (t.text != b.label) continue;
            labelled = t.align == C && t.x == (left + right) / 2 && -t.y > top && -t.y < bottom;
        }
        EXPECT_TRUE(labelled);
    }
}

// Nothing of the paused game shows through: the play screen is left out of
// the frame, and a black quad covers the screen before the background.
TEST_F(ScreensTest, DailyPageStandsOnItsOwnBackdrop)
{
    m.now.unixSeconds = unixTimeOfDay(17) + 3600;
    m.game.screen = DailyPage;
    overlay();
    const DisplayList& list = recordingList();
    ASSERT_GE(list.backdrop, 0);
    EXPECT_EQ(list.commands[size_t(list.backdrop)].i[0], 1) << "the backdrop covers the play screen";
    ASSERT_FALSE(record.quads.empty());
    expectQuad(record.quads[0], -160, -220, 160, 260, 0.0f, 1.0f);
    EXPECT_EQ(record.quads[0].texture, 0u);
}

// The chart: the last 30 days, today at the right, bars scaled to the best
// in view; a missed day is a faint mark, days before day 1 nothing at all,
// and the day shown is marked under its column.
TEST_F(ScreensTest, DailyChartShowsTheMonthWithGaps)
{
    m.now.unixSeconds = unixTimeOfDay(17) + 3600;
    for (const DailyResult& r : std::vector<DailyResult>{{17, 3500, 9, true}, {16, 0, 1, true}, {14, 7000, 12, true}}) {
        m.daily.days.push_back(DailyDay{r, Posting::Pending, {}});
    }
    m.game.screen = DailyPage;
    m.ui.dailyDay = 15;
    overlay();

    // Logical 25..295, base 340: drawn at -135..135, base 120.
    const float left = -135.0f, column = 9.0f, base = 120.0f, tall = 34.0f;
    std::map<int, float> bars;  // column -> height
    std::vector<int> marks;
    std::vector<int> shownMarks;
    for (const DrawnQuad& q : record.quads) {
        if (q.texture != 0 || q.x1 < left || q.x2 > left + column * 30) continue;
        const int at = static_cast<int>((q.x1 - left) / column);
        if (q.y2 == base && q.x2 - q.x1 == 7.0f) bars[at] = base - q.y1;
        if (q.y1 == base + 3.0f) marks.push_back(at);
        if (q.y1 == base + 7.0f) shownMarks.push_back(at);
    }
    // Day 17 is column 29; day 1 column 13.
    EXPECT_EQ(bars, (std::map<int, float>{{26, tall}, {28, 2.0f}, {29, tall / 2}})) << "a day played for 0 keeps a sliver";
    std::vector<int> missed;
    for (int at = 13; at <= 27; ++at) {
        if (at != 26) missed.push_back(at);
    }
    EXPECT_EQ(marks, missed);
    EXPECT_EQ(shownMarks, std::vector<int>{27});
}

// Everyone's scores, with a server: fixture bands of 500 points, the
// player's band in the focus colour and the share beaten beside it; too
// few results leave a line; with nothing fetched, or without a server, the
// chart has the width alone.
TEST_F(ScreensTest, DailyHistogramMarksThePlayersBand)
{
    const std::vector<ScoreBand> bands = {{0, 499, 3}, {500, 999, 5}, {1000, 1499, 0}, {1500, 1999, 2},
                                          {2000, 2499, 0}, {2500, -1, 0}};
    EXPECT_EQ(bandOfScore(bands, 0), 0);
    EXPECT_EQ(bandOfScore(bands, 999), 1);
    EXPECT_EQ(bandOfScore(bands, 1000), 2);
    EXPECT_EQ(bandOfScore(bands, 90000), 5) << "the last band is open";
    EXPECT_EQ(bandOfScore(bands, -1), -1);
    EXPECT_EQ(bandsInView(bands, -1), 4) << "the empty top end is left out";
    EXPECT_EQ(bandsInView(bands, 5), 6) << "up to the player's band";
    EXPECT_EQ(bandsInView({{0, -1, 0}}, -1), 1);
    m.now.unixSeconds = unixTimeOfDay(17) + 3600;
    m.daily.days.push_back(DailyDay{{17, 1700, 6, true}, Posting::Posted, {}});
    m.game.screen = DailyPage;
    m.dailyIntroSeen = true;
    m.board.serverKnown = true;
    DayTable& table = m.board.tables.emplace_back();
    table.day = 17;
    table.rank = 4;
    table.of = 10;
    table.below = 6;  // 6 of the 9 others scored less
    table.bands = bands;
    table.bandsOf = 10;
    overlay();
    std::vector<std::string> got;
    for (const DrawnText& t : record.texts) got.push_back(t.text);
    const auto has = [&](const std::string& text) { return std::find(got.begin(), got.end(), text) != got.end(); };
    EXPECT_TRUE(has("EVERYONE"));
    EXPECT_TRUE(has("10 RESULTS"));
    EXPECT_TRUE(has("BETTER THAN 66 %"));
    EXPECT_TRUE(has("2,000")) << "the top of the bands in view";
    // Four bands over logical 184..304: 30 each, bars 24 wide, from -136.
    std::map<int, std::pair<long, float>> bars;  // band -> height, red
    float red = 1.0f;
    const DisplayList& list = recordingList();
    for (const DrawCommand& c : list.commands) {
        if (c.op == DrawOp::Color) red = c.f[0];
        if (c.op != DrawOp::Quad || c.f[3] != 120.0f || c.f[2] - c.f[0] != 24.0f || c.f[0] < 24.0f) continue;
        // Heights in tenths: 3, 5 and 2 results of 5 at most, 34 tall.
        bars[static_cast<int>((c.f[0] - 24.0f) / 30.0f)] = {std::lround((120.0f - c.f[1]) * 10), red};
    }
    EXPECT_EQ(bars, (std::map<int, std::pair<long, float>>{{0, {204, 0.8f}}, {1, {340, 0.8f}}, {3, {136, 1.0f}}}))
        << "the player's band (1,500 to 1,999) in the focus colour";

    table.bands.clear();
    table.tooFew = true;
    overlay();
    got.clear();
    for (const DrawnText& t : record.texts) got.push_back(t.text);
    EXPECT_TRUE(has("TOO FEW RESULTS YET"));
    EXPECT_FALSE(has("BETTER THAN 66 %"));

    // Nothing fetched yet, or no server: the chart alone.
    table.tooFew = false;
    overlay();
    got.clear();
    for (const DrawnText& t : record.texts) got.push_back(t.text);
    EXPECT_FALSE(has("EVERYONE"));
    table.bands = bands;
    m.board.serverKnown = false;
    overlay();
    got.clear();
    for (const DrawnText& t : record.texts) got.push_back(t.text);
    EXPECT_FALSE(has("EVERYONE"));
}

TEST_F(ScreensTest, HelpShowsItsPageUnderTheCloseMarkAndTheHint)
{
    const Font& small = p.smallFont;
    m.game.screen = Help;
    m.ui.pageIndex = 3;
    overlay();
    std::vector<DrawnQuad> page = quadsOf(names[5]);
    ASSERT_EQ(page.size(), 1u);
    expectQuad(page[0], -160, -220, 160, 260, 0.0f, 1.0f);
    expectTexts({
        {"TAP TO CONTINUE", &small, 0.65f, 40, -240, L},
        {"X", &small, 1.25f, -155, -220, L},
    });
}

TEST_F(ScreensTest, PlayScreenLabelsAndNumbersEndingAt85)
{
    GameState& gs = m.game;
    const Font& font = p.font;
    gs.screen = Playing;
    gs.mode = Normal;
    gs.score = -9999999;
    gs.bestScore[0] = 1234567;
    recordStep(recordHud);
    // Numbers start at 85 - trunc(width x scale): 10 glyphs of 3.6, 9 of 2.56.
    expectTexts({
        {"SCORE", &font, 0.9f, -120, -210, L},
        {"HIGHSCORE", &font, 0.64f, -145, -185, L},
        {"-9,999,999", &font, 0.9f, 85 - 36, -210, L},
        {"1,234,567", &font, 0.64f, 85 - 23, -185, L},
    });
    gs.mode = Timed;
    gs.score = 0;
    gs.timeLeft = 30000;
    recordStep(recordHud);
    expectTexts({
        {"SCORE", &font, 0.9f, -120, -210, L},
        {"TIME LEFT", &font, 0.64f, -125, -185, L},
        {"0", &font, 0.9f, 85 - 3, -210, L},
        {"30.00", &font, 0.64f, 85 - 12, -185, L},
    });
}

TEST_F(ScreensTest, AimMarkerFramesItsBorderCellOnlyInPlay)
{
    GameState& gs = m.game;
    gs.screen = Playing;
    m.ui.aimSide = Left;
    m.ui.aimLane = 4;
    m.ui.aimMarkerShown = 1;
    recordStep(recordLaneMarkers);
    // Board space: the border cell of row 4 on the left spans (-160, -32)..(-128, 0).
    std::vector<DrawnQuad> frame = quadsOf(0);
    ASSERT_EQ(frame.size(), 4u);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const DrawnQuad& q : frame) {
        left = std::fmin(left, q.x1);
        top = std::fmin(top, q.y1);
        right = std::fmax(right, q.x2);
        bottom = std::fmax(bottom, q.y2);
    }
    EXPECT_FLOAT_EQ(left, -159);
    EXPECT_FLOAT_EQ(top, -31);
    EXPECT_FLOAT_EQ(right, -129);
    EXPECT_FLOAT_EQ(bottom, -1);

    for (const auto& hidden : {std::make_pair(Playing, 0), std::make_pair(GameOver, 1)}) {
        gs.screen = hidden.first;
        m.ui.aimMarkerShown = hidden.second;
        recordStep(recordLaneMarkers);
        EXPECT_TRUE(quadsOf(0).empty());
    }
}

// --- pixels through the real loaders and drawing paths ---

std::string writeTemp(const char* name, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string("/tmp/quarv-screens-") + std::to_string(getpid()) + "-" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

TEST_F(ScreensTest, PicturesAndGlyphsComeOutUpright)
{
    // A 4 x 4 picture stored top row first: red top-left, green top-right,
    // blue bottom-left, white bottom-right, each 2 x 2 texels.
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x28};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool right = x >= 2, bottom = y >= 2;
            const uint8_t r = (!bottom && !right) || (bottom && right) ? 255 : 0;
            const uint8_t g = (!bottom && right) || (bottom && right) ? 255 : 0;
            const uint8_t b = bottom ? 255 : 0;
            tga.insert(tga.end(), {b, g, r, 255});  // stored B, G, R, A
        }
    const std::string tgaPath = writeTemp("corners.tga", tga);
    p.helpTextures[3] = loadTga(tgaPath.c_str());
    std::remove(tgaPath.c_str());
    ASSERT_TRUE(p.helpTextures[3]);
    m.game.screen = Help;
    m.ui.pageIndex = 3;
    tickAndDraw();
    expectRgb(at(-80, -100), 255, 0, 0, "top-left");
    expectRgb(at(80, -100), 0, 255, 0, "top-right");
    expectRgb(at(-80, 140), 0, 0, 255, "bottom-left");
    expectRgb(at(80, 140), 255, 255, 255, "bottom-right");

    // One glyph, 8 x 8 texels, stored top row first: an upside-down L
    // ("Γ"), ink along its top and its left side.
    std::vector<uint8_t> glf;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) glf.push_back(uint8_t(v >> (8 * i)));
    };
    auto putF = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(v);
    };
    for (uint32_t v : {0u, 8u, 8u, uint32_t('A'), uint32_t('A'), 0u}) put32(v);
    for (float f : {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}) putF(f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) glf.insert(glf.end(), {255, uint8_t(y < 4 || x < 4 ? 255 : 0)});
    const std::string glfPath = writeTemp("gamma.glf", glf);
    Font font;
    GLuint fontName = 0;
    glGenTextures(1, &fontName);
    ASSERT_TRUE(loadFont(font, glfPath.c_str(), fontName));
    std::remove(glfPath.c_str());

    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    recordingList().clear();
    bindFont(font);
    loadTextFrame();
    recordTextAt(font, 10.0f, -40.0f, "A", 40.0f);  // 80 x 80 units, top at drawing y -40
    replay(recordingList());
    expectRgb(at(-20, -20), 255, 255, 255, "glyph top-left");
    expectRgb(at(20, -20), 255, 255, 255, "glyph top-right");
    expectRgb(at(-20, 20), 255, 255, 255, "glyph bottom-left");
    expectRgb(at(20, 20), 0, 0, 0, "glyph bottom-right");
    glDeleteTextures(1, &fontName);
}

TEST_F(ScreensTest, PanelCurveIsDrawnShiftedFiveUnitsRight)
{
    GameState& gs = m.game;
    gs.screen = Playing;
    p.gradientTexture = picture(names[6]);
    gs.nextColor = 1;
    buildGaugeStrip(p);
    tickAndDraw();
    const Rgb clear = at(0, 100);
    auto covered = [&](double x, double y) {
        const Rgb c = at(x, y);
        return std::abs(c.r - clear.r) + std::abs(c.g - clear.g) + std::abs(c.b - clear.b) > 20;
    };
    // Only the strip, moved from 65..92 to 70..97, covers x 94..96.
    EXPECT_TRUE(covered(95, 150));
    EXPECT_TRUE(covered(95, 250));
    // Its top edge curves: low near x 72, high near x 94.
    EXPECT_FALSE(covered(72, 163));
    EXPECT_TRUE(covered(72, 169));
    EXPECT_FALSE(covered(94, 142));
    EXPECT_TRUE(covered(94, 148));
    // Left of the strip the flat panel starts at 170, right of it at 145.
    EXPECT_FALSE(covered(40, 168));
    EXPECT_TRUE(covered(40, 172));
    EXPECT_FALSE(covered(130, 143));
    EXPECT_TRUE(covered(130, 147));

    // Without the strip the gap between the two flat parts stays open.
    p.gaugeVertexCount = 0;
    tickAndDraw();
    EXPECT_FALSE(covered(95, 200));
}

}  // namespace
