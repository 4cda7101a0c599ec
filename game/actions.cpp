#include "game/actions.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "game/board.h"
#include "game/clock.h"
#include "game/daily_board.h"
#include "game/daily_play.h"
#include "game/day.h"
#include "game/interface.h"
#include "game/scores.h"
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

// The day's page: play (or practise) the day's board, the days turned by
// the arrows beside its title, and the way back as on the score tables.
constexpr ActionRow kDailyPageRows[] = {
    {act(Act::StartDaily), {40, 385, 280, 425}, {160, 405}},
    {act(Act::PageBack), {0, 176, 56, 226}, {24, 200}},
    {act(Act::PageForward), {264, 176, 320, 226}, {296, 200}},
    {act(Act::ToMenu), {129, 446, 191, 476}, {160, 460}},
    {act(Act::Share), {224, 440, kFar, kFar}, {264, 460}},
};

// The daily table's buttons on the day's page, inside the table's band
// (kDailyTableBand), and its two screens.
constexpr Rect rectOf(const BoardBox& b) { return {b.left, b.top, b.right, b.bottom}; }
constexpr LogicalPoint middleOf(const BoardBox& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }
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

ActionTable dailyPageTable()
{
    if (dailyBoard.serverKnown) return ActionTable{kDailyPageWithTableRows.data(), kDailyPageWithTableRows.size()};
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

void startGame(GameMode mode)
{
    gameState.screen = Playing;
    gameState.mode = mode;
    // A regular game deals from the ordinary generator, whatever was played before.
    gameState.dailyDeal = false;
    newGame(gameState);
    gameState.lastTick = currentTicks();
}

void turnScoreTable(int32_t by)
{
    // The wrap also catches an index a damaged save file left out of range.
    interfaceState.pageIndex += by;
    if (interfaceState.pageIndex < 0 || interfaceState.pageIndex >= kScoreTables) interfaceState.pageIndex = by < 0 ? kScoreTables - 1 : 0;
}

// Aims at the marker's border cell. A marker that appears restarts the hold
// count, as a press does; moving one already shown keeps it, as a drag does.
void aimWithMarker()
{
    if (interfaceState.hoverRow == -1 && interfaceState.hoverCol == -1) interfaceState.holdFrames = 0;
    aimAt(borderCellCentre(interfaceState.aimSide, interfaceState.aimLane));
}

void doOnPlaying(const Action& a)
{
    GameState& gs = gameState;
    switch (a.act) {
    case Act::Shoot:
        shootBlock(gs, a.side, a.lane, a.pointer, liveEffects());
        if (gs.shotActive != 0) noteDailyShot(a.side, a.lane);
        break;
    case Act::Pause:
        // A daily game waits in its record; the menu belongs to the regular game.
        if (dailyPlay.active) {
            leaveDaily();
        } else {
            gs.screen = Menu;
        }
        break;
    case Act::MoveMarker:
        if (!interfaceState.aimMarkerShown) {
            // The first key shows where the marker stands before anything moves.
            interfaceState.aimMarkerShown = 1;
        } else {
            stepAimMarker(a.step, &interfaceState.aimSide, &interfaceState.aimLane);
        }
        aimWithMarker();
        break;
    default: break;
    }
}

bool menuPlaceThere(int32_t place)
{
    return place >= 1 || (place == 0 && gameState.mode != NoGame);
}

// Up and down walk the order, stopping at its ends; right leads to RESUME
// (the menu's right half), left back from there.
void moveMenuFocus(Step step)
{
    const int32_t place = menuFocusPlace();
    int32_t to = place;
    switch (step) {
    case Step::Up: to = place - 1; break;
    case Step::Down: to = place + 1; break;
    case Step::Right: to = 0; break;
    case Step::Left: to = place == 0 ? 1 : place; break;
    case Step::None: break;
    }
    if (to < kMenuFocusPlaces && menuPlaceThere(to)) interfaceState.menuFocus = to;
}

void doOnMenu(const Action& a)
{
    GameState& gs = gameState;
    switch (a.act) {
    case Act::MoveFocus:
        if (!interfaceState.menuFocusShown) {
            // The first press shows where the focus stands before anything moves.
            interfaceState.menuFocusShown = 1;
        } else {
            moveMenuFocus(a.step);
        }
        break;
    case Act::Resume:
        if (gs.mode != NoGame) gs.screen = Playing;
        break;
    case Act::StartNormal: startGame(Normal); break;
    case Act::StartHard: startGame(Hard); break;
    case Act::StartTimed: startGame(Timed); break;
    case Act::StartDaily:
        // Today's ranked game has been played: its page, which offers practice.
        if (todaysDailyEnded()) {
            gs.screen = DailyPage;
        } else {
            startDaily();
        }
        break;
    case Act::ShowScores:
        gs.screen = Scores;
        // After the help pages pageIndex may name a page, not a table.
        if (interfaceState.pageIndex < 0 || interfaceState.pageIndex >= kScoreTables) interfaceState.pageIndex = 0;
        break;
    case Act::ShowHelp:
        gs.screen = Help;
        interfaceState.pageIndex = 0;
        break;
    default: break;
    }
}

void doOnScores(const Action& a)
{
    switch (a.act) {
    case Act::PageBack: turnScoreTable(-1); break;
    case Act::PageForward: turnScoreTable(+1); break;
    case Act::ToMenu: gameState.screen = Menu; break;
    default: break;
    }
}

void doOnHelp(const Action& a)
{
    GameState& gs = gameState;
    switch (a.act) {
    case Act::PageForward:
        interfaceState.pageIndex += 1;
        if (interfaceState.pageIndex > kHelpPages - 1) gs.screen = Menu;
        break;
    case Act::PageBack:
        // The first page stays; a page index out of range is left to the menu.
        if (interfaceState.pageIndex > 0 && interfaceState.pageIndex < kHelpPages) interfaceState.pageIndex -= 1;
        break;
    case Act::ToMenu: gs.screen = Menu; break;
    default: break;
    }
}

// A name typed by keys, or picked a character at a time by a pad: the
// score tables' entry and the daily board's name alike.
struct NameTyping {
    void (*append)(int32_t code);
    void (*erase)();
    void (*confirm)();
};

void typeName(const Action& a, const NameTyping& name)
{
    switch (a.act) {
    case Act::Type:
        interfaceState.nameOffer = 0;  // typing takes over from the picker
        name.append(a.code);
        break;
    case Act::Offer: interfaceState.nameOffer = nextOffer(interfaceState.nameOffer, a.step == Step::Down ? -1 : 1); break;
    case Act::Keep:
        // The next place starts from the character kept; a first press
        // only offers one.
        if (interfaceState.nameOffer == 0) {
            interfaceState.nameOffer = nextOffer(0, 1);
        } else {
            name.append(interfaceState.nameOffer);
        }
        break;
    case Act::Erase: name.erase(); break;
    case Act::Confirm: name.confirm(); break;
    default: break;
    }
}

void doOnNameEntry(const Action& a) { typeName(a, NameTyping{appendNameChar, removeNameChar, confirmName}); }

// Days turn from day 1 up to today, and stop there.
void turnDailyDay(int32_t by)
{
    // 0 would stand for today: the first day is as far back as it goes.
    interfaceState.dailyDay = shownDailyDay(std::max(shownDailyDay(interfaceState.dailyDay) + by, kFirstDailyDay));
}

uint32_t doOnDailyPage(const Action& a)
{
    switch (a.act) {
    case Act::StartDaily: playDailyButton(interfaceState.dailyDay); break;
    case Act::PageBack: turnDailyDay(-1); break;
    case Act::PageForward: turnDailyDay(+1); break;
    case Act::ToMenu: gameState.screen = Menu; break;
    case Act::Share: return kRequestShare;
    case Act::PostChoice: askPostingChoice(); break;
    case Act::DeleteMine: askToDelete(); break;
    default: break;
    }
    return 0;
}

void doOnBoardName(const Action& a)
{
    if (a.act == Act::No) {
        leaveBoardName();
        return;
    }
    typeName(a, NameTyping{typeBoardName, eraseBoardName, confirmBoardName});
}

// Acts that wait while a shot runs, as every pointer event does. Typing,
// and what the platform carries out, never wait.
bool waitsForShot(Act a, ScreenState screen)
{
    if (screen == NameEntry || screen == BoardName) return false;
    return a != Act::Sound && a != Act::Fullscreen && a != Act::Quit;
}
}  // namespace

ActionTable actionTable(ScreenState screen)
{
    switch (screen) {
    case Playing: return tableOf(kPlayingRows);
    case Menu: return tableOf(kMenuRows, gameState.mode != NoGame ? 0 : 1);
    case NameEntry: return tableOf(kNameEntryRows);
    case Scores: return tableOf(kScoresRows);
    case GameOver: return tableOf(kGameOverRows);
    case Help: return tableOf(kHelpRows);
    case DailyPage: return dailyPageTable();
    case BoardAsk: return tableOf(kBoardAskRows);
    case BoardName: return tableOf(kBoardNameRows);
    }
    return ActionTable{nullptr, 0};
}

Action actionAt(ScreenState screen, LogicalPoint p)
{
    const ActionTable table = actionTable(screen);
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

uint32_t doAction(const Action& a)
{
    GameState& gs = gameState;
    switch (a.act) {
    case Act::None: return 0;
    case Act::Aim:
        aimAt(a.at);
        if (a.press) {
            interfaceState.holdFrames = 0;
            // The pointer takes over the aim and the menu.
            interfaceState.aimMarkerShown = 0;
            interfaceState.menuFocusShown = 0;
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
    case Playing: doOnPlaying(a); break;
    case Menu: doOnMenu(a); break;
    case NameEntry: doOnNameEntry(a); break;
    case Scores: doOnScores(a); break;
    case GameOver:
        // Daily results never enter the score tables.
        if (a.act == Act::Confirm && dailyPlay.active) {
            const bool ranked = !dailyPlay.practice;
            // The page of the day just played, practice or not.
            interfaceState.dailyDay = dailyPlay.day;
            leaveDaily();
            gs.screen = DailyPage;
            // Practice is never posted, so it never asks.
            if (ranked) askToPostAfterDaily();
        } else if (a.act == Act::Confirm) {
            beginNameEntry();
        }
        break;
    case Help: doOnHelp(a); break;
    case DailyPage: requests = doOnDailyPage(a); break;
    case BoardAsk:
        if (a.act == Act::Yes || a.act == Act::No) answerBoardQuestion(a.act == Act::Yes);
        break;
    case BoardName: doOnBoardName(a); break;
    }
    // Each visit of the menu starts on its first choice; a name entry
    // starts with nothing offered.
    if (gs.screen != before && gs.screen == Menu) interfaceState.menuFocus = -1;
    if (gs.screen != before && (gs.screen == NameEntry || gs.screen == BoardName)) interfaceState.nameOffer = 0;
    // The daily page opens on today.
    if (gs.screen != before && gs.screen == DailyPage && before == Menu) interfaceState.dailyDay = 0;
    return requests;
}

int32_t menuFocusPlace()
{
    const GameState& gs = gameState;
    const int32_t place = interfaceState.menuFocus;
    if (place >= 0 && place < kMenuFocusPlaces && menuPlaceThere(place)) return place;
    return gs.mode != NoGame ? 0 : 1;
}

int32_t nextOffer(int32_t code, int32_t by)
{
    static const char kOffers[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    constexpr int32_t count = sizeof kOffers - 1;
    int32_t at = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (kOffers[i] == code) at = i;
    }
    if (at < 0) return by < 0 ? kOffers[count - 1] : kOffers[0];
    return kOffers[((at + by) % count + count) % count];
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

Press pressAction(const Binding& binding, int32_t code)
{
    const GameState& gs = gameState;
    Press press;
    press.action.act = binding.act;
    press.action.step = binding.step;
    press.action.code = code;
    if (gs.busy != 0 && waitsForShot(binding.act, gs.screen)) {
        press.action = Action{};
        return press;
    }
    if (gs.screen == Menu && (binding.act == Act::Choose || binding.act == Act::Enter)) {
        if (interfaceState.menuFocusShown) {
            press.action.act = kMenuFocusOrder[menuFocusPlace()];
        } else if (binding.act == Act::Choose) {
            press.action = Action{Act::MoveFocus};  // only shows the focus
            return press;
        } else {
            press.action.act = Act::Resume;
        }
    }
    if (gs.screen == Playing && binding.act == Act::Shoot) {
        if (!interfaceState.aimMarkerShown) {
            press.action = Action{Act::MoveMarker};  // only shows the marker
        } else {
            press.spot = borderCellCentre(interfaceState.aimSide, interfaceState.aimLane);
            press.action = actionAt(Playing, press.spot);
            press.clicks = true;
        }
        return press;
    }
    const ActionTable table = actionTable(gs.screen);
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

void aimAt(LogicalPoint p)
{
    GameState& gs = gameState;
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
    interfaceState.hoverRow = row;
    interfaceState.hoverCol = column;
    // The keyboard's marker starts from the last lane aimed in play.
    if (gs.screen == Playing && row >= 1 && row <= 8) {
        interfaceState.aimSide = p.x < 32 ? Left : Right;
        interfaceState.aimLane = row;
    } else if (gs.screen == Playing && column >= 1 && column <= 8) {
        interfaceState.aimSide = p.y < 62 ? Top : Bottom;
        interfaceState.aimLane = column;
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
