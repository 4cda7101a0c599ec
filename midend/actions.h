#pragma once
// What the player can ask of the game, whichever device asks. Each screen
// has an ordered table of buttons {action, rectangle}; the pointer finds
// its action there (actionAt), keys and pad buttons through a table of
// Bindings (bindingFor, pressAction). doAction is the one place where an
// action changes the game. Adding a button is one row, and every device
// gets it.
#include <cstddef>
#include <cstdint>

#include "game/point.h"
#include "game/state.h"
#include "midend/midend.h"

enum class Act : int32_t {
    None,
    StartNormal,
    StartHard,
    StartTimed,
    StartDaily,   // today's daily board (game/daily_play.h)
    Resume,       // the game in progress, from the menu
    ShowScores,
    ShowHelp,
    PageBack,     // score tables (round the three), help pages, the daily page's days
    PageForward,  // past the last help page: the menu
    ToMenu,       // the score tables' menu button, help's close button, the daily page's
    Pause,        // the play screen's menu button
    Aim,          // the pointer pressed or dragged at `at`
    MoveMarker,   // the keyboard's aim marker: show it, or move it by `step`
    Shoot,        // into `lane` from `side`; from a key: from the marker
    Type,         // name entry: the character `code`
    Erase,        // name entry: the last character
    Confirm,      // name entry: the name; game over: on to the name entry
    MoveFocus,    // the menu's focus frame: show it, or move it by `step`
    Choose,       // the menu's focused button; a hidden focus is only shown
    Enter,        // Return on the menu: the focused button once the focus
                  // shows, RESUME until then
    Offer,        // name entry: the next (Down: previous) character at the caret
    Keep,         // name entry: the offered character joins the name
    Share,        // the daily page: today's share line to the clipboard (a request)
    PostChoice,   // the daily page: post results or not, and under which name
    DeleteMine,   // the daily page: delete my results from the server (asks first)
    Yes,          // the board's question
    No,
    Sound,        // the platform carries these out (doAction returns them)
    Fullscreen,
    Quit,
};

// A move of the aim marker, for an arrow key or a pad's cross.
enum class Step : int32_t { None, Left, Right, Up, Down };

struct Action {
    Act act = Act::None;
    ShotSide side = Top;     // Shoot
    int32_t lane = 0;        // Shoot: 1..8 are played, others refused
    int32_t pointer = 0;     // Shoot: the pointer's coordinate along the lane
                             // (x from the sides, y from top and bottom)
    LogicalPoint at = {0, 0};  // Aim
    bool press = false;      // Aim: a press, which restarts the hold count
    Step step = Step::None;  // MoveMarker
    int32_t code = 0;        // Type
};

// A rectangle of the logical screen, edges included. Buttons at the screen's
// border reach far beyond it: a drag that left the window with a button
// held still maps to a point outside 320 x 480.
struct Rect {
    int32_t left, top, right, bottom;
};
constexpr int32_t kFar = 1 << 24;

inline bool contains(const Rect& r, LogicalPoint p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// One button of a screen. `spot` is where a key that stands for the button
// presses it: the point the trace line reports. kNoSpot for buttons whose
// keys act without a click (a shot from the marker, Return on name entry).
struct ActionRow {
    Action action;
    Rect area;
    LogicalPoint spot;
};
constexpr LogicalPoint kNoSpot = {-1, -1};

struct ActionTable {
    const ActionRow* rows;
    size_t count;
};
// The buttons of a screen in the order they are tested, as the game stands
// now (RESUME only while a game exists).
ActionTable actionTable(const Midend& m, ScreenState screen);

// The action of the first button of `screen` that holds p; None if no
// button does. A shot is filled in with the lane under p and p's coordinate
// along it.
Action actionAt(const Midend& m, ScreenState screen, LogicalPoint p);

// Sound, fullscreen, quit and share need the platform: doAction returns
// them (the bits below) and the app layer carries them out right after the
// event.
enum PlatformRequest : uint32_t { kRequestSound = 1, kRequestFullscreen = 2, kRequestQuit = 4, kRequestShare = 8 };

// Changes the game for one action on the current screen, and returns what
// the platform must do for it (PlatformRequest bits, 0 for none). An action
// that does not belong to the current screen, or to the game as it stands
// (RESUME without a game), does nothing.
Effects doAction(Midend& m, const Action& action, Now now);

// --- devices with buttons: keys, and a pad the same way ---

constexpr uint32_t screenBit(ScreenState s) { return 1u << s; }
constexpr uint32_t kEveryScreen = 0x1ff;

// One row of a device's table: codes first..last on the screens in
// `screens`, while one of `modifiers` is held (0: whatever is held).
// `repeats`: a held button's repeats act as well.
struct Binding {
    uint32_t screens;
    int32_t first;
    int32_t last;
    uint32_t modifiers;
    Act act;
    Step step;
    bool repeats;
};
// The first row that takes the code on this screen, or null.
const Binding* bindingFor(const Binding* table, size_t count, ScreenState screen, int32_t code,
                          uint32_t modifiers);

// What a button press asks for on the current screen: the binding's act
// made concrete. Acts that stand for a screen button wait while a shot
// runs, as the pointer does (then act is None); on the play screen the
// first marker key only shows the marker, and a shot goes from the marker's
// border cell. `clicks` is true when the press stands for a pointer release
// at `spot`: its caller prints the trace and ends the aim, as a release does.
struct Press {
    Action action;
    bool clicks = false;
    LogicalPoint spot = kNoSpot;
};
Press pressAction(const Midend& m, const Binding& binding, int32_t code);

// --- the menu's focus frame ---

// The menu's buttons in the order the focus walks them (up and down);
// right leads to RESUME, left back from it to NORMAL.
constexpr Act kMenuFocusOrder[] = {Act::Resume,     Act::StartNormal, Act::StartHard, Act::StartTimed,
                                   Act::StartDaily, Act::ShowScores,  Act::ShowHelp};
constexpr int32_t kMenuFocusPlaces = 7;
// RESUME is on the menu: a regular game is in progress, or a ranked daily
// was paused last (midend/daily_play.h, resumesDaily).
bool canResume(const Midend& m);

// The place in kMenuFocusOrder the focus is on as the game stands: where
// the menu starts unless moved, never RESUME without a game.
int32_t menuFocusPlace(const Midend& m);

// --- name entry with a pad: the characters offered at the caret ---

// The character after (`by` 1) or before (-1) `code` in the order the
// picker offers them. The score tables': the letters a..z as the letter
// keys type them, the digits, the space. The daily board's: every
// character a board name holds (game/names.h), capitals first, then a..z,
// the digits, the space and the signs. 0 (none offered yet) starts at the
// first going forward and at the last going back.
enum class Picker { Table, Board };
int32_t nextOffer(int32_t code, int32_t by, Picker picker = Picker::Table);

// --- the pointer's lanes and the keyboard's aim marker ---

// Aims at the lane under a pointer held at p: sets hoverRow or hoverCol
// (-1 for none). On the play screen it also moves the marker there.
void aimAt(Midend& m, LogicalPoint p);

// The centre of the border cell of a lane 1..8 on an edge, in logical
// coordinates: where the keyboard aims and fires from.
LogicalPoint borderCellCentre(ShotSide side, int32_t lane);

// One step of the marker round the 32 edge positions: along the edge, and
// past an edge's end round the corner onto the next. A step across the
// edge leaves the marker where it is.
void stepAimMarker(Step step, ShotSide* side, int32_t* lane);
