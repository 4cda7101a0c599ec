#include "midend/actions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "game/board.h"
#include "game/clock.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "midend/interface.h"
#include "midend/scores.h"
#include "game/shot.h"

namespace {

constexpr Action act(Act a) { return Action{a}; }

constexpr Action shotFrom(ShotSide side)
{
    Action a{Act::Shoot};
    a.side = side;
    return a;
}

// The screens' buttons. The first row that holds a point wins, so a later
// row may span what an earlier one already took. Shots take the lane from
// the point; keys shoot from the marker, so their rows have no spot.
constexpr ActionRow kPlayingRows[] = {
    {shotFrom(Left), {-kFar, 63, 31, 315}, kNoSpot},
    {shotFrom(Right), {289, 63, kFar, 315}, kNoSpot},
    // Lane 9 (x 288..315) is passed on: the shot refuses it.
    {shotFrom(Top), {33, -kFar, 315, 61}, kNoSpot},
    {shotFrom(Bottom), {33, 317, 287, 389}, kNoSpot},
    {act(Act::Pause), {-kFar, 455, 25, kFar}, {10, 466}},
};

// The right half resumes a game in progress; without one it is not there
// and the rows below span the whole width. Each band holds its button in
// the menu picture (tools/artgen/menu.cpp); the spots stayed where they
// were before DAILY joined, all still on their buttons.
constexpr ActionRow kMenuRows[] = {
    {act(Act::Resume), {161, -kFar, kFar, kFar}, {240, 250}},
    {act(Act::StartNormal), {-kFar, 161, kFar, 217}, {80, 192}},
    {act(Act::StartHard), {-kFar, 218, kFar, 265}, {80, 252}},
    {act(Act::StartTimed), {-kFar, 266, kFar, 313}, {80, 304}},
    {act(Act::StartDaily), {-kFar, 314, kFar, 365}, {80, 338}},
    {act(Act::ShowScores), {-kFar, 366, kFar, 418}, {80, 382}},
    {act(Act::ShowHelp), {-kFar, 419, kFar, 470}, {80, 440}},
};

// Return confirms without standing for a click.
constexpr ActionRow kNameEntryRows[] = {
    {act(Act::Confirm), {-kFar, 321, kFar, kFar}, kNoSpot},
};

constexpr ActionRow kScoresRows[] = {
    {act(Act::PageBack), {17, 446, 47, 476}, {32, 460}},
    {act(Act::PageForward), {273, 446, 303, 476}, {288, 460}},
    {act(Act::ToMenu), {129, 446, 191, 476}, {160, 460}},
};

// The day's page: play (or practice) the day's board, the days turned by
// the arrows beside its title, MENU and SHARE: each row is its button as
// drawn.
constexpr Rect rectOf(const BoardBox& b) { return {b.left, b.top, b.right, b.bottom}; }
constexpr LogicalPoint middleOf(const BoardBox& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }
constexpr ActionRow kDailyPageRows[] = {
    {act(Act::StartDaily), rectOf(kDailyPlayButton), middleOf(kDailyPlayButton)},
    {act(Act::PageBack), rectOf(kDailyBackButton), middleOf(kDailyBackButton)},
    {act(Act::PageForward), rectOf(kDailyForwardButton), middleOf(kDailyForwardButton)},
    {act(Act::ToMenu), rectOf(kDailyMenuButton), middleOf(kDailyMenuButton)},
    {act(Act::Share), rectOf(kDailyShareButton), middleOf(kDailyShareButton)},
};

// The daily table's buttons on the day's page, inside the table's band
// (kDailyTableBand), and its two screens.
constexpr ActionRow kDailyTableRows[] = {
    {act(Act::PostChoice), rectOf(postChoiceButton(kDailyTableBand)), middleOf(postChoiceButton(kDailyTableBand))},
    {act(Act::DeleteMine), rectOf(deleteMineButton(kDailyTableBand)), middleOf(deleteMineButton(kDailyTableBand))},
};
constexpr ActionRow kBoardAskRows[] = {
    {act(Act::Yes), rectOf(kBoardYesButton), middleOf(kBoardYesButton)},
    {act(Act::No), rectOf(kBoardNoButton), middleOf(kBoardNoButton)},
};
// Return confirms without standing for a click, as on name entry.
constexpr ActionRow kBoardNameRows[] = {
    {act(Act::Confirm), rectOf(kBoardNameOk), kNoSpot},
    {act(Act::No), rectOf(kBoardNameBack), middleOf(kBoardNameBack)},
};

// The day's page with the table's buttons when a server is known.
template <size_t A, size_t B>
constexpr std::array<ActionRow, A + B> joined(const ActionRow (&first)[A], const ActionRow (&second)[B])
{
    std::array<ActionRow, A + B> rows{};
    for (size_t k = 0; k < A; ++k) rows[k] = first[k];
    for (size_t k = 0; k < B; ++k) rows[A + k] = second[k];
    return rows;
}
constexpr auto kDailyPageWithTableRows = joined(kDailyPageRows, kDailyTableRows);

// The daily page's first card: its button, the way back, and anywhere
// else on the screen, which puts it away too.
constexpr ActionRow kDailyIntroRows[] = {
    {act(Act::Confirm), rectOf(kDailyIntroOk), middleOf(kDailyIntroOk)},
    {act(Act::ToMenu), rectOf(kDailyMenuButton), middleOf(kDailyMenuButton)},
    {act(Act::Confirm), {-kFar, -kFar, kFar, kFar}, kNoSpot},
};

ActionTable dailyPageTable(const Midend& m)
{
    if (!m.dailyIntroSeen) return ActionTable{kDailyIntroRows, std::size(kDailyIntroRows)};
    if (m.board.serverKnown) return ActionTable{kDailyPageWithTableRows.data(), kDailyPageWithTableRows.size()};
    return ActionTable{kDailyPageRows, std::size(kDailyPageRows)};
}

constexpr ActionRow kGameOverRows[] = {
    {act(Act::Confirm), {-kFar, -kFar, kFar, kFar}, {160, 240}},
};

// Anywhere but the close button turns the page.
constexpr ActionRow kHelpRows[] = {
    {act(Act::ToMenu), {-kFar, 455, 25, kFar}, {10, 470}},
    {act(Act::PageForward), {-kFar, -kFar, kFar, kFar}, {160, 240}},
};

template <size_t N>
ActionTable tableOf(const ActionRow (&rows)[N], size_t skip = 0)
{
    return ActionTable{rows + skip, N - skip};
}

void startGame(Midend& m, GameMode mode)
{
    m.game.screen = Playing;
    m.game.mode = mode;
    // A regular game deals from the ordinary generator, whatever was played before.
    m.game.dailyDeal = false;
    newGame(m.game);
    m.game.lastTick = m.now.ticks;
}

void turnScoreTable(Midend& m, int32_t by)
{
    // The wrap also catches an index a damaged save file left out of range.
    m.ui.pageIndex += by;
    if (m.ui.pageIndex < 0 || m.ui.pageIndex >= kScoreTables) m.ui.pageIndex = by < 0 ? kScoreTables - 1 : 0;
}

// Aims at the marker's border cell. A marker that appears restarts the hold
// count, as a press does; moving one already shown keeps it, as a drag does.
void aimWithMarker(Midend& m)
{
    if (m.ui.hoverRow == -1 && m.ui.hoverCol == -1) m.ui.holdFrames = 0;
    aimAt(m, borderCellCentre(m.ui.aimSide, m.ui.aimLane));
}

void doOnPlaying(Midend& m, const Action& a)
{
    GameState& gs = m.game;
    switch (a.act) {
    case Act::Shoot:
        shootBlock(gs, a.side, a.lane, a.pointer, liveEffects(m));
        if (gs.shotActive != 0) noteDailyShot(m, a.side, a.lane);
        break;
    case Act::Pause:
        // A daily game waits in its record; the menu belongs to the regular
        // game, and RESUME to whichever was paused last.
        if (m.daily.active) {
            const bool ranked = !m.daily.practice;
            leaveDaily(m);
            // Practice keeps nothing to resume: RESUME stays as it was.
            if (ranked) setResumeDaily(m, hasUnfinishedDaily(m));
        } else {
            gs.screen = Menu;
            setResumeDaily(m, false);
        }
        break;
    case Act::MoveMarker:
        if (!m.ui.aimMarkerShown) {
            // The first key shows where the marker stands before anything moves.
            m.ui.aimMarkerShown = 1;
        } else {
            stepAimMarker(a.step, &m.ui.aimSide, &m.ui.aimLane);
        }
        aimWithMarker(m);
        break;
    default: break;
    }
}

bool menuPlaceThere(const Midend& m, int32_t place)
{
    return place >= 1 || (place == 0 && canResume(m));
}

// Up and down walk the order, stopping at its ends; right leads to RESUME
// (the menu's right half), left back from there.
void moveMenuFocus(Midend& m, Step step)
{
    const int32_t place = menuFocusPlace(m);
    int32_t to = place;
    switch (step) {
    case Step::Up: to = place - 1; break;
    case Step::Down: to = place + 1; break;
    case Step::Right: to = 0; break;
    case Step::Left: to = place == 0 ? 1 : place; break;
    case Step::None: break;
    }
    if (to < kMenuFocusPlaces && menuPlaceThere(m, to)) m.ui.menuFocus = to;
}

void doOnMenu(Midend& m, const Action& a)
{
    GameState& gs = m.game;
    switch (a.act) {
    case Act::MoveFocus:
        if (!m.ui.menuFocusShown) {
            // The first press shows where the focus stands before anything moves.
            m.ui.menuFocusShown = 1;
        } else {
            moveMenuFocus(m, a.step);
        }
        break;
    case Act::Resume:
        if (resumesDaily(m)) {
            startDaily(m);
        } else if (gs.mode != NoGame) {
            gs.screen = Playing;
        }
        break;
    case Act::StartNormal: startGame(m, Normal); break;
    case Act::StartHard: startGame(m, Hard); break;
    case Act::StartTimed: startGame(m, Timed); break;
    case Act::StartDaily:
        // The day's page first: its button plays, goes on or practises, and
        // nothing costs the day's one ranked game by surprise.
        gs.screen = DailyPage;
        break;
    case Act::ShowScores:
        gs.screen = Scores;
        // After the help pages pageIndex may name a page, not a table.
        if (m.ui.pageIndex < 0 || m.ui.pageIndex >= kScoreTables) m.ui.pageIndex = 0;
        break;
    case Act::ShowHelp:
        gs.screen = Help;
        m.ui.pageIndex = 0;
        break;
    default: break;
    }
}

void doOnScores(Midend& m, const Action& a)
{
    switch (a.act) {
    case Act::PageBack: turnScoreTable(m, -1); break;
    case Act::PageForward: turnScoreTable(m, +1); break;
    case Act::ToMenu: m.game.screen = Menu; break;
    default: break;
    }
}

void doOnHelp(Midend& m, const Action& a)
{
    GameState& gs = m.game;
    switch (a.act) {
    case Act::PageForward:
        m.ui.pageIndex += 1;
        if (m.ui.pageIndex > kHelpPages - 1) gs.screen = Menu;
        break;
    case Act::PageBack:
        // The first page stays; a page index out of range is left to the menu.
        if (m.ui.pageIndex > 0 && m.ui.pageIndex < kHelpPages) m.ui.pageIndex -= 1;
        break;
    case Act::ToMenu: gs.screen = Menu; break;
    default: break;
    }
}

// A name typed by keys, or picked a character at a time by a pad: the
// score tables' entry (into the game's name buffer) and the daily board's
// name alike.
enum class NameField { Table, Board };

void appendTo(Midend& m, NameField field, int32_t code)
{
    if (field == NameField::Table) {
        appendNameChar(m.game, code);
    } else {
        typeBoardName(m, code);
    }
}

void typeName(Midend& m, const Action& a, NameField field)
{
    const Picker picker = field == NameField::Table ? Picker::Table : Picker::Board;
    switch (a.act) {
    case Act::Type:
        m.ui.nameOffer = 0;  // typing takes over from the picker
        appendTo(m, field, a.code);
        break;
    case Act::Offer: m.ui.nameOffer = nextOffer(m.ui.nameOffer, a.step == Step::Down ? -1 : 1, picker); break;
    case Act::Keep:
        // The next place starts from the character kept; a first press
        // only offers one.
        if (m.ui.nameOffer == 0) {
            m.ui.nameOffer = nextOffer(0, 1, picker);
        } else {
            appendTo(m, field, m.ui.nameOffer);
        }
        break;
    case Act::Erase:
        if (field == NameField::Table) {
            removeNameChar(m.game);
        } else {
            eraseBoardName(m);
        }
        break;
    case Act::Confirm:
        if (field == NameField::Table) {
            confirmName(m.game, m.now.ticks);
        } else {
            confirmBoardName(m);
        }
        break;
    default: break;
    }
}

void doOnNameEntry(Midend& m, const Action& a) { typeName(m, a, NameField::Table); }

// Days turn from day 1 up to today, and stop there.
void turnDailyDay(Midend& m, int32_t by)
{
    // 0 would stand for today: the first day is as far back as it goes.
    m.ui.dailyDay = shownDailyDay(m, std::max(shownDailyDay(m, m.ui.dailyDay) + by, kFirstDailyDay));
}

uint32_t doOnDailyPage(Midend& m, const Action& a)
{
    if (!m.dailyIntroSeen) {
        // The first card: whatever would play puts it away first.
        if (a.act == Act::Confirm || a.act == Act::StartDaily) {
            m.dailyIntroSeen = true;
            m.owed.writeSettings = true;
        } else if (a.act == Act::ToMenu) {
            m.game.screen = Menu;
        }
        return 0;
    }
    switch (a.act) {
    case Act::StartDaily:
    case Act::Confirm: playDailyButton(m, m.ui.dailyDay); break;
    case Act::PageBack: turnDailyDay(m, -1); break;
    case Act::PageForward: turnDailyDay(m, +1); break;
    case Act::ToMenu: m.game.screen = Menu; break;
    case Act::Share: return kRequestShare;
    case Act::PostChoice: askPostingChoice(m); break;
    case Act::DeleteMine: askToDelete(m); break;
    default: break;
    }
    return 0;
}

void doOnBoardName(Midend& m, const Action& a)
{
    if (a.act == Act::No) {
        leaveBoardName(m);
        return;
    }
    typeName(m, a, NameField::Board);
}

// Acts that wait while a shot runs, as every pointer event does. Typing,
// and what the platform carries out, never wait.
bool waitsForShot(Act a, ScreenState screen)
{
    if (screen == NameEntry || screen == BoardName) return false;
    return a != Act::Sound && a != Act::Fullscreen && a != Act::Quit;
}
uint32_t applyAction(Midend& m, const Action& a);
}  // namespace

Effects doAction(Midend& m, const Action& a, Now now)
{
    m.now = now;
    m.owed.requests |= applyAction(m, a);
    return takeEffects(m);
}

ActionTable actionTable(const Midend& m, ScreenState screen)
{
    switch (screen) {
    case Playing: return tableOf(kPlayingRows);
    case Menu: return tableOf(kMenuRows, canResume(m) ? 0 : 1);
    case NameEntry: return tableOf(kNameEntryRows);
    case Scores: return tableOf(kScoresRows);
    case GameOver: return tableOf(kGameOverRows);
    case Help: return tableOf(kHelpRows);
    case DailyPage: return dailyPageTable(m);
    case BoardAsk: return tableOf(kBoardAskRows);
    case BoardName: return tableOf(kBoardNameRows);
    }
    return ActionTable{nullptr, 0};
}

Action actionAt(const Midend& m, ScreenState screen, LogicalPoint p)
{
    const ActionTable table = actionTable(m, screen);
    for (size_t i = 0; i < table.count; ++i) {
        if (!contains(table.rows[i].area, p)) continue;
        Action a = table.rows[i].action;
        if (a.act == Act::Shoot) {
            const bool fromSide = a.side == Left || a.side == Right;
            a.lane = fromSide ? (p.y - 30) / 32 : p.x / 32;
            a.pointer = fromSide ? p.x : p.y;
        }
        return a;
    }
    return Action{};
}

namespace {
uint32_t applyAction(Midend& m, const Action& a)
{
    GameState& gs = m.game;
    switch (a.act) {
    case Act::None: return 0;
    case Act::Aim:
        aimAt(m, a.at);
        if (a.press) {
            m.ui.holdFrames = 0;
            // The pointer takes over the aim and the menu.
            m.ui.aimMarkerShown = 0;
            m.ui.menuFocusShown = 0;
        }
        return 0;
    case Act::Sound: return kRequestSound;
    case Act::Fullscreen: return kRequestFullscreen;
    case Act::Quit: return kRequestQuit;
    default: break;
    }
    uint32_t requests = 0;
    const ScreenState before = gs.screen;
    switch (gs.screen) {
    case Playing: doOnPlaying(m, a); break;
    case Menu: doOnMenu(m, a); break;
    case NameEntry: doOnNameEntry(m, a); break;
    case Scores: doOnScores(m, a); break;
    case GameOver:
        // Daily results never enter the score tables.
        if (a.act == Act::Confirm && m.daily.active) {
            const bool ranked = !m.daily.practice;
            // The page of the day just played, practice or not.
            m.ui.dailyDay = m.daily.day;
            leaveDaily(m);
            gs.screen = DailyPage;
            // Practice is never posted, so it never asks.
            if (ranked) askToPostAfterDaily(m);
        } else if (a.act == Act::Confirm) {
            beginNameEntry(m.game);
        }
        break;
    case Help: doOnHelp(m, a); break;
    case DailyPage: requests = doOnDailyPage(m, a); break;
    case BoardAsk:
        if (a.act == Act::Yes || a.act == Act::No) answerBoardQuestion(m, a.act == Act::Yes);
        break;
    case BoardName: doOnBoardName(m, a); break;
    }
    // Each visit of the menu starts on its first choice; a name entry
    // starts with nothing offered.
    if (gs.screen != before && gs.screen == Menu) m.ui.menuFocus = -1;
    if (gs.screen != before && (gs.screen == NameEntry || gs.screen == BoardName)) m.ui.nameOffer = 0;
    // The daily page opens on today.
    if (gs.screen != before && gs.screen == DailyPage && before == Menu) m.ui.dailyDay = 0;
    return requests;
}
}  // namespace

int32_t menuFocusPlace(const Midend& m)
{
    const int32_t place = m.ui.menuFocus;
    if (place >= 0 && place < kMenuFocusPlaces && menuPlaceThere(m, place)) return place;
    return canResume(m) ? 0 : 1;
}

bool canResume(const Midend& m) { return m.game.mode != NoGame || resumesDaily(m); }

int32_t nextOffer(int32_t code, int32_t by, Picker picker)
{
    static constexpr std::string_view kTableOffers = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    // A name begins with a capital more often than not: they come first.
    static constexpr std::string_view kBoardOffers =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    const std::string_view offers = picker == Picker::Board ? kBoardOffers : kTableOffers;
    const int32_t count = static_cast<int32_t>(offers.size());
    const size_t found = code > 0 && code < 128 ? offers.find(static_cast<char>(code)) : std::string_view::npos;
    if (found == std::string_view::npos) return by < 0 ? offers[count - 1] : offers[0];
    const int32_t at = static_cast<int32_t>(found);
    return offers[((at + by) % count + count) % count];
}


const Binding* bindingFor(const Binding* table, size_t count, ScreenState screen, int32_t code,
                          uint32_t modifiers)
{
    for (size_t i = 0; i < count; ++i) {
        const Binding& b = table[i];
        if ((b.screens & screenBit(screen)) == 0 || code < b.first || code > b.last) continue;
        if (b.modifiers != 0 && (b.modifiers & modifiers) == 0) continue;
        return &b;
    }
    return nullptr;
}

Press pressAction(const Midend& m, const Binding& binding, int32_t code)
{
    const GameState& gs = m.game;
    Press press;
    press.action.act = binding.act;
    press.action.step = binding.step;
    press.action.code = code;
    if (gs.busy != 0 && waitsForShot(binding.act, gs.screen)) {
        press.action = Action{};
        return press;
    }
    if (gs.screen == Menu && (binding.act == Act::Choose || binding.act == Act::Enter)) {
        if (m.ui.menuFocusShown) {
            press.action.act = kMenuFocusOrder[menuFocusPlace(m)];
        } else if (binding.act == Act::Choose) {
            press.action = Action{Act::MoveFocus};  // only shows the focus
            return press;
        } else {
            press.action.act = Act::Resume;
        }
    }
    if (gs.screen == Playing && binding.act == Act::Shoot) {
        if (!m.ui.aimMarkerShown) {
            press.action = Action{Act::MoveMarker};  // only shows the marker
        } else {
            press.spot = borderCellCentre(m.ui.aimSide, m.ui.aimLane);
            press.action = actionAt(m, Playing, press.spot);
            press.clicks = true;
        }
        return press;
    }
    const ActionTable table = actionTable(m, gs.screen);
    for (size_t i = 0; i < table.count; ++i) {
        const ActionRow& row = table.rows[i];
        if (row.action.act != press.action.act || row.spot.x == kNoSpot.x) continue;
        press.action = row.action;
        press.spot = row.spot;
        press.clicks = true;
        break;
    }
    return press;
}

void aimAt(Midend& m, LogicalPoint p)
{
    GameState& gs = m.game;
    // A row from the side zones, a column from the top and bottom zones.
    // A pointer below the board in a side zone yields a row of 10 or more
    // on purpose: it names no line, so the whole board dims.
    int32_t row = -1;
    int32_t column = -1;
    if (p.x < 32 || p.x > 288) {
        row = (p.y - 30) / 32;
        if (row == 0 || row == 9) row = -1;
    } else if (p.y < 62 || (p.y > 316 && p.y < 390)) {
        column = p.x / 32;
        if (column == 0 || column == 9) column = -1;
    }
    m.ui.hoverRow = row;
    m.ui.hoverCol = column;
    // The keyboard's marker starts from the last lane aimed in play.
    if (gs.screen == Playing && row >= 1 && row <= 8) {
        m.ui.aimSide = p.x < 32 ? Left : Right;
        m.ui.aimLane = row;
    } else if (gs.screen == Playing && column >= 1 && column <= 8) {
        m.ui.aimSide = p.y < 62 ? Top : Bottom;
        m.ui.aimLane = column;
    }
}

LogicalPoint borderCellCentre(ShotSide side, int32_t lane)
{
    const int32_t middle = 32 * std::clamp(lane, 1, 8) + 16;
    switch (side) {
    case Left: return {16, middle + 30};
    case Right: return {304, middle + 30};
    case Bottom: return {middle, 334};
    case Top:
    default: return {middle, 46};
    }
}

void stepAimMarker(Step step, ShotSide* side, int32_t* lane)
{
    const int32_t k = std::clamp(*lane, 1, 8);
    const bool across = *side == Top || *side == Bottom;
    const bool forward = across ? step == Step::Right : step == Step::Down;
    const bool back = across ? step == Step::Left : step == Step::Up;
    // Past the end of an edge the marker turns onto the edge it meets there.
    const int32_t nearEnd = (*side == Top || *side == Left) ? 1 : 8;
    if (forward) {
        if (k < 8) {
            *lane = k + 1;
        } else {
            *side = across ? Right : Bottom;
            *lane = nearEnd;
        }
    } else if (back) {
        if (k > 1) {
            *lane = k - 1;
        } else {
            *side = across ? Left : Top;
            *lane = nearEnd;
        }
    } else {
        *lane = k;
    }
}
