#include "app/keyboard.h"

#include <algorithm>

#include "app/input.h"
#include "app/window.h"

namespace {
// Where a click lands for each key, in logical coordinates: inside the hit
// areas handleEvent tests, clear of their edges.
constexpr LogicalPoint kPauseButton = {10, 466};
constexpr LogicalPoint kMenuNormal = {80, 192};
constexpr LogicalPoint kMenuHard = {80, 252};
constexpr LogicalPoint kMenuTimed = {80, 304};
constexpr LogicalPoint kMenuScores = {80, 382};
constexpr LogicalPoint kMenuHelp = {80, 440};
constexpr LogicalPoint kMenuResume = {240, 250};
constexpr LogicalPoint kScoresPrevious = {32, 460};
constexpr LogicalPoint kScoresNext = {288, 460};
constexpr LogicalPoint kScoresMenu = {160, 460};
constexpr LogicalPoint kHelpClose = {10, 470};
constexpr LogicalPoint kAnywhere = {160, 240};

bool isArrow(SDL_Keycode key)
{
    return key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN;
}

bool isConfirm(SDL_Keycode key) { return key == SDLK_SPACE || key == SDLK_RETURN; }

void aimWithMarker()
{
    GameState& gs = gameState;
    // A new aim restarts the hold count, as a press does; moving an aim
    // already held keeps it, as a drag does.
    if (gs.hoverRow == -1 && gs.hoverCol == -1) gs.holdFrames = 0;
    aimAtPoint(borderCellCentre(gs.aimSide, gs.aimLane));
}

bool playKey(SDL_Keycode key)
{
    GameState& gs = gameState;
    const bool boardKey = isArrow(key) || isConfirm(key) || key == SDLK_p;
    if (!boardKey) return false;
    if (gs.busy != 0) return true;  // as the mouse: nothing while a shot runs
    if (key == SDLK_p) {
        releaseAtPoint(kPauseButton);
    } else if (!gs.aimMarkerShown) {
        // The first key shows where the marker stands before anything moves.
        gs.aimMarkerShown = 1;
        aimWithMarker();
    } else if (isArrow(key)) {
        stepAimMarker(key, &gs.aimSide, &gs.aimLane);
        aimWithMarker();
    } else {
        releaseAtPoint(borderCellCentre(gs.aimSide, gs.aimLane));
    }
    return true;
}

bool menuKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_n: releaseAtPoint(kMenuNormal); return true;
    case SDLK_h: releaseAtPoint(kMenuHard); return true;
    case SDLK_t: releaseAtPoint(kMenuTimed); return true;
    case SDLK_s: releaseAtPoint(kMenuScores); return true;
    case SDLK_F1: releaseAtPoint(kMenuHelp); return true;
    case SDLK_r:
    case SDLK_SPACE:
    case SDLK_RETURN:
        // Without a game the right half would start one by its height.
        if (gameState.mode != NoGame) releaseAtPoint(kMenuResume);
        return true;
    default: return false;
    }
}

bool scoresKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT: releaseAtPoint(kScoresPrevious); return true;
    case SDLK_RIGHT: releaseAtPoint(kScoresNext); return true;
    case SDLK_BACKSPACE: releaseAtPoint(kScoresMenu); return true;
    default: return false;
    }
}

bool helpKey(SDL_Keycode key)
{
    GameState& gs = gameState;
    switch (key) {
    case SDLK_RIGHT: releaseAtPoint(kAnywhere); return true;
    case SDLK_LEFT:
        // No click goes back a page; the first page stays.
        if (gs.pageIndex > 0 && gs.pageIndex < kHelpPages) gs.pageIndex -= 1;
        return true;
    case SDLK_BACKSPACE: releaseAtPoint(kHelpClose); return true;
    default: return false;
    }
}
}  // namespace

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

void stepAimMarker(SDL_Keycode arrow, ShotSide* side, int32_t* lane)
{
    const int32_t k = std::clamp(*lane, 1, 8);
    const bool across = *side == Top || *side == Bottom;
    const bool forward = across ? arrow == SDLK_RIGHT : arrow == SDLK_DOWN;
    const bool back = across ? arrow == SDLK_LEFT : arrow == SDLK_UP;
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

bool handleGameKey(const SDL_KeyboardEvent& event)
{
    const SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_F11 || (key == SDLK_RETURN && (event.keysym.mod & KMOD_ALT) != 0)) {
        if (!event.repeat) toggleFullscreen();
        return true;
    }
    GameState& gs = gameState;
    if (gs.screen == NameEntry) return false;  // typing keeps every other key
    // Held keys repeat only the aim; a held Space must not fire shot after shot.
    if (event.repeat && !(gs.screen == Playing && isArrow(key))) return false;
    switch (gs.screen) {
    case Playing: return playKey(key);
    case Menu: return gs.busy == 0 ? menuKey(key) : false;
    case Scores: return gs.busy == 0 ? scoresKey(key) : false;
    case Help: return gs.busy == 0 ? helpKey(key) : false;
    case GameOver:
        if (!isConfirm(key)) return false;
        if (gs.busy == 0) releaseAtPoint(kAnywhere);
        return true;
    default: return false;
    }
}
