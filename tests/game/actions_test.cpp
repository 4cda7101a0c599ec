// The screens' action tables, doAction and the device-independent part of
// button presses. The SDL side (mouse, key table) is tested through
// handleEvent in tests/front.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "midend/actions.h"
#include "game/clock.h"
#include "game/names.h"
#include "midend/interface.h"
#include "game/state.h"
#include "tests/support/test_quarv.h"

namespace {

// One fixed instant for every doAction call here, so no result depends on the clock.
const Now kNow{77, 0};

// Each test gets its own midend; q is declared before m because members start in declaration order
// and m binds to q.m.
class ActionsTest : public ::testing::Test {
protected:
    TestQuarv q;
    Midend& m = q.m;
};

// A key stands for a button by pressing its spot: the spot must lie on the
// screen and hit that very button, or the key's trace names another place
// than its button.
TEST_F(ActionsTest, EverySpotLiesOnItsOwnButton)
{
    // actionTable reads the midend, so every screen's table is walked both without a game and with
    // one.
    for (GameMode mode : {NoGame, Normal}) {
        m.game.mode = mode;
        for (ScreenState screen : {Playing, Menu, NameEntry, Scores, GameOver, Help}) {
            const ActionTable table = actionTable(m, screen);
            for (size_t i = 0; i < table.count; ++i) {
                const ActionRow& row = table.rows[i];
                // Rows holding kNoSpot have no place on the screen to check; both coordinates must
                // match for a row to be skipped.
                if (row.spot.x == kNoSpot.x && row.spot.y == kNoSpot.y) continue;
                SCOPED_TRACE("screen " + std::to_string(screen) + " mode " + std::to_string(mode) + " row " +
                             std::to_string(i));
                // The spot must fall inside 0..319 by 0..479.
                EXPECT_TRUE(row.spot.x >= 0 && row.spot.x < 320 && row.spot.y >= 0 && row.spot.y < 480);
                // Only the act is compared: pressing the spot through actionAt must land on this
                // row's act, not a neighbour's.
                EXPECT_EQ(actionAt(m, screen, row.spot).act, row.action.act);
            }
        }
    }
}

TEST_F(ActionsTest, ActionsThatDoNotBelongToTheScreenChangeNothing)
{
    const struct {
        const char* what;
        ScreenState screen;
        GameMode mode;
        int32_t page;
        Act act;
    } cases[] = {
        {"a new game from the play screen", Playing, Normal, 0, Act::StartHard},
        {"resume without a game", Menu, NoGame, 1, Act::Resume},
        {"a shot from the menu", Menu, Normal, 0, Act::Shoot},
        {"pause on the menu", Menu, Normal, 0, Act::Pause},
        {"typing on the menu", Menu, Normal, 0, Act::Type},
        {"the marker on the menu", Menu, Normal, 0, Act::MoveMarker},
        {"back from the first help page", Help, NoGame, 0, Act::PageBack},
        {"back from beyond the last help page", Help, NoGame, kHelpPages, Act::PageBack},
        {"a page on the game-over panel", GameOver, Hard, 0, Act::PageForward},
        {"confirm on the score tables", Scores, NoGame, 1, Act::Confirm},
        {"scores from name entry", NameEntry, Timed, 0, Act::ShowScores},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh midend so nothing one case changed can hide or fake a
        // change in the next.
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        m.game.screen = c.screen;
        m.game.mode = c.mode;
        m.ui.pageIndex = c.page;
        // Side, lane, code and step are all filled in, so an act that did read them would have
        // real values to work with; the checks that follow show none took effect.
        Action a{c.act};
        a.side = Left;
        a.lane = 4;
        a.code = 'q';
        a.step = Step::Right;
        const uint32_t requests = doAction(m, a, kNow).requests;
        EXPECT_EQ(m.game.screen, c.screen);
        EXPECT_EQ(m.game.mode, c.mode);
        EXPECT_EQ(m.ui.pageIndex, c.page);
        // These all start at zero on a fresh midend, so any nonzero value means the act reached
        // the board, the shot, the name or the aim marker.
        EXPECT_EQ(m.game.blocksOnBoard, 0);
        EXPECT_EQ(m.game.shotActive, 0);
        EXPECT_EQ(m.game.nameLength, 0);
        EXPECT_EQ(m.ui.aimMarkerShown, 0);
        // Nor may the act ask the platform for anything.
        EXPECT_EQ(requests, 0u);
    }
}

TEST_F(ActionsTest, PlatformActionsAreReturnedAsRequests)
{
    m.game.screen = NameEntry;
    // Sound and Quit come back as request bits for the platform; the screen check after them shows
    // the midend's screen is left as it was.
    EXPECT_EQ(doAction(m, Action{Act::Sound}, kNow).requests, static_cast<uint32_t>(kRequestSound));
    EXPECT_EQ(doAction(m, Action{Act::Quit}, kNow).requests, static_cast<uint32_t>(kRequestQuit));
    EXPECT_EQ(m.game.screen, NameEntry);
    // Typing on name entry is handled inside the midend, so it returns no request.
    EXPECT_EQ(doAction(m, Action{Act::Type}, kNow).requests, 0u);
    EXPECT_EQ(doAction(m, Action{Act::Fullscreen}, kNow).requests, static_cast<uint32_t>(kRequestFullscreen));
}

// A second device (a pad, say) is one more table of the same shape.
constexpr uint32_t kPadMenu = screenBit(Menu);
// Columns as the cases use them: a screen mask, a first and last code (inclusive: 20..23 takes 20
// and 23 but not 19 or 24), the modifiers the row needs, then the act and its step. The StartHard
// row needs bit 2 and sits above the StartNormal row, which needs none; since the first matching
// row wins and extra held modifiers do not stop a match, modifiers 2 and 6 give StartHard while 0
// and 4 give StartNormal.
const Binding kPad[] = {
    {kEveryScreen, 10, 10, 0, Act::Quit, Step::None, false},
    {kPadMenu, 1, 1, 2, Act::StartHard, Step::None, false},  // with shoulder 2 held
    {kPadMenu, 1, 1, 0, Act::StartNormal, Step::None, false},
    {screenBit(Playing), 20, 23, 0, Act::MoveMarker, Step::Up, true},
    {screenBit(Playing), 0, 0, 0, Act::Shoot, Step::None, false},
    {screenBit(NameEntry), 0, 0, 0, Act::Confirm, Step::None, false},
};

TEST_F(ActionsTest, BindingsTakeTheFirstRowForScreenCodeAndModifiers)
{
    const struct {
        ScreenState screen;
        int32_t code;
        uint32_t modifiers;
        Act act;  // None: no row
    } cases[] = {
        {Menu, 1, 0, Act::StartNormal},   {Menu, 1, 2, Act::StartHard},
        {Menu, 1, 4, Act::StartNormal},   {Menu, 1, 6, Act::StartHard},
        {Help, 1, 0, Act::None},          {Help, 10, 0, Act::Quit},
        {Playing, 19, 0, Act::None},      {Playing, 20, 0, Act::MoveMarker},
        {Playing, 23, 0, Act::MoveMarker}, {Playing, 24, 0, Act::None},
        {Playing, 0, 0, Act::Shoot},      {NameEntry, 0, 0, Act::Confirm},
        {GameOver, 0, 0, Act::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " code " + std::to_string(c.code));
        // bindingFor returns null when no row fits: code 1 on Help meets only Menu rows, while
        // code 10 on Help matches the kEveryScreen row.
        const Binding* b = bindingFor(kPad, std::size(kPad), c.screen, c.code, c.modifiers);
        // A null binding counts as Act::None.
        EXPECT_EQ(b ? b->act : Act::None, c.act);
    }
}

TEST_F(ActionsTest, PressesWaitForAShotExceptTypingAndThePlatform)
{
    const Binding start = {kPadMenu, 1, 1, 0, Act::StartNormal, Step::None, false};
    const Binding quit = {kEveryScreen, 10, 10, 0, Act::Quit, Step::None, false};
    const Binding confirm = {screenBit(NameEntry), 0, 0, 0, Act::Confirm, Step::None, false};
    const Binding pause = {screenBit(Playing), 3, 3, 0, Act::Pause, Step::None, false};
    const struct {
        ScreenState screen;
        const Binding* binding;
        int32_t busy;
        Act act;
        bool clicks;
    } cases[] = {
        {Menu, &start, 0, Act::StartNormal, true},
        {Menu, &start, 4, Act::None, false},
        {Menu, &quit, 4, Act::Quit, false},
        {NameEntry, &confirm, 4, Act::Confirm, false},  // Return is no click on name entry
        {Playing, &pause, 0, Act::Pause, true},
        {Playing, &pause, 1, Act::None, false},
    };
    // A nonzero busy swallows an ordinary press (None, no click), while Quit and name entry's
    // Confirm still get through, though without a click; with busy at zero, ordinary presses
    // click.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " busy " + std::to_string(c.busy));
        m.game.screen = c.screen;
        m.game.busy = c.busy;
        // The binding's first code stands for the key pressed.
        const Press p = pressAction(m, *c.binding, c.binding->first);
        EXPECT_EQ(p.action.act, c.act);
        EXPECT_EQ(p.clicks, c.clicks);
    }
}

// The menu's focus: where it starts, how arrows walk it (RESUME only with
// a game), and what Return (Enter) and A (Choose) press before and after
// the focus shows. Steps: U D L R move the focus, p is a mouse press.
TEST_F(ActionsTest, MenuFocusStartsWalksAndChooses)
{
    // Enter and Choose are bound to codes 1 and 2 on the menu only; each case ends by pressing
    // both with those codes.
    const Binding enter = {screenBit(Menu), 1, 1, 0, Act::Enter, Step::None, false};
    const Binding choose = {screenBit(Menu), 2, 2, 0, Act::Choose, Step::None, false};
    const struct {
        const char* what;
        GameMode mode;
        const char* steps;
        int32_t shown;
        Act focused;
        Act byEnter, byChoose;  // what each presses now (MoveFocus: shows the focus)
    } cases[] = {
        {"no game: NORMAL, hidden", NoGame, "", 0, Act::StartNormal, Act::Resume, Act::MoveFocus},
        {"a game: RESUME, hidden", Normal, "", 0, Act::Resume, Act::Resume, Act::MoveFocus},
        {"the first arrow only shows", NoGame, "D", 1, Act::StartNormal, Act::StartNormal, Act::StartNormal},
        {"down the column to DAILY", NoGame, "DDDD", 1, Act::StartDaily, Act::StartDaily, Act::StartDaily},
        {"past DAILY to SCORES", NoGame, "DDDDD", 1, Act::ShowScores, Act::ShowScores, Act::ShowScores},
        {"stops at the bottom", NoGame, "DDDDDDDD", 1, Act::ShowHelp, Act::ShowHelp, Act::ShowHelp},
        {"no RESUME above NORMAL without a game", NoGame, "DUU", 1, Act::StartNormal, Act::StartNormal,
         Act::StartNormal},
        {"no RESUME to the right without a game", NoGame, "DDR", 1, Act::StartHard, Act::StartHard,
         Act::StartHard},
        {"RESUME above NORMAL", Normal, "DDU", 1, Act::Resume, Act::Resume, Act::Resume},
        {"right to RESUME, left back to NORMAL", Hard, "DDDDRL", 1, Act::StartNormal, Act::StartNormal,
         Act::StartNormal},
        {"left off the column stays", Hard, "DDDL", 1, Act::StartHard, Act::StartHard, Act::StartHard},
        {"a mouse press hides it, the place stays", NoGame, "DDp", 0, Act::StartHard, Act::Resume,
         Act::MoveFocus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        m.game.mode = c.mode;
        for (const char* k = c.steps; *k; ++k) {
            // Every letter but p is a focus step; p becomes an Aim press, and since the step chain
            // ends in Right, p and R both carry Step::Right.
            Action a{*k == 'p' ? Act::Aim : Act::MoveFocus};
            a.press = true;
            // All steps share one point; it is where the mouse press aims.
            a.at = {80, 40};
            a.step = *k == 'U' ? Step::Up : *k == 'D' ? Step::Down : *k == 'L' ? Step::Left : Step::Right;
            doAction(m, a, kNow);
        }
        EXPECT_EQ(m.game.screen, Menu);
        EXPECT_EQ(m.ui.menuFocusShown, c.shown);
        // menuFocusPlace gives an index into kMenuFocusOrder, which names the focused act. For
        // "DDU" with a game: focus starts on RESUME, the first D only shows it, the second moves
        // down to NORMAL and U climbs back to RESUME.
        EXPECT_EQ(kMenuFocusOrder[menuFocusPlace(m)], c.focused);
        // While the focus is hidden, Enter presses Resume and Choose only shows the focus; once
        // shown, both press whatever is focused.
        EXPECT_EQ(pressAction(m, enter, 1).action.act, c.byEnter);
        EXPECT_EQ(pressAction(m, choose, 2).action.act, c.byChoose);
    }
}

// Each visit of the menu starts on its first choice again; a game that is
// gone takes RESUME's focus with it.
TEST_F(ActionsTest, MenuFocusStartsAgainOnEachVisit)
{
    m.game.mode = Normal;
    Action down{Act::MoveFocus};
    down.step = Step::Down;
    doAction(m, down, kNow);
    doAction(m, down, kNow);
    doAction(m, down, kNow);
    // With a game the focus starts on RESUME: the first Down only shows it, the next two move it
    // to NORMAL and then HARD.
    EXPECT_EQ(kMenuFocusOrder[menuFocusPlace(m)], Act::StartHard);
    m.game.mode = NoGame;
    m.ui.menuFocus = 0;  // RESUME, left from a game that ended
    // Place 0 is RESUME, which needs a game; with none, menuFocusPlace reports NORMAL instead.
    EXPECT_EQ(kMenuFocusOrder[menuFocusPlace(m)], Act::StartNormal);
    m.ui.menuFocus = 3;
    // Going to help and back to the menu drops the stored place 3, so the focus starts on its
    // first choice again.
    doAction(m, Action{Act::ShowHelp}, kNow);
    doAction(m, Action{Act::ToMenu}, kNow);
    EXPECT_EQ(kMenuFocusOrder[menuFocusPlace(m)], Act::StartNormal);
    EXPECT_EQ(m.ui.menuFocusShown, 1);  // still shown: the pad is still in hand
}

// The picker's characters: the letters as typed, digits, space, round.
TEST_F(ActionsTest, PickerOffersLettersDigitsAndSpaceRound)
{
    const struct {
        int32_t from, by, to;
    } cases[] = {
        {0, 1, 'a'}, {0, -1, ' '}, {'a', 1, 'b'}, {'z', 1, '0'}, {'9', 1, ' '}, {' ', 1, 'a'},
        {'a', -1, ' '}, {'0', -1, 'z'}, {'A', 1, 'a'}, {'#', -1, ' '},
    };
    // The default round runs a..z, 0..9, space, then back to a. From 0 (nothing offered) a step up
    // gives the first, a, and a step down the last, space; a code outside the round such as 'A' or
    // '#' steps as from nothing, so 'A' up gives 'a' and '#' down gives ' '.
    for (const auto& c : cases) EXPECT_EQ(nextOffer(c.from, c.by), c.to) << c.from << " by " << c.by;
}

// The board's picker: every character a board name holds, once round,
// capitals first.
TEST_F(ActionsTest, TheBoardsPickerOffersEveryCharacterOfAName)
{
    std::string round;
    // Walks the board's round from its first offer until that first character comes back; the 200
    // cap ends the loop should the round never close.
    for (int32_t code = nextOffer(0, 1, Picker::Board); round.size() < 200; code = nextOffer(code, 1, Picker::Board)) {
        if (!round.empty() && code == round[0]) break;
        round.push_back(static_cast<char>(code));
    }
    // Sorted, the round must be exactly kNameFirstChar..kNameLastChar, so each character appears
    // once and none is missing.
    std::string sorted = round;
    std::sort(sorted.begin(), sorted.end());
    std::string every;
    for (char c = kNameFirstChar; c <= kNameLastChar; ++c) every.push_back(c);
    EXPECT_EQ(sorted, every);
    // Capitals come first, then the lowercase letters begin with a.
    EXPECT_EQ(round.substr(0, 27), "ABCDEFGHIJKLMNOPQRSTUVWXYZa");
    const struct {
        int32_t from, by, to;
    } cases[] = {{0, -1, '~'}, {'~', 1, 'A'}, {'A', -1, '~'}, {'9', 1, ' '}, {' ', 1, '!'}, {127, 1, 'A'}};
    // From 0, down gives the round's last, '~', and '~' up wraps to 'A'; 127, outside the round,
    // steps up to 'A' as 0 does.
    for (const auto& c : cases) EXPECT_EQ(nextOffer(c.from, c.by, Picker::Board), c.to) << c.from << " by " << c.by;
}

}  // namespace
