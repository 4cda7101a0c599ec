#include "app/input.h"

#include <cstdio>

#include "app/keyboard.h"
#include "app/sound.h"
#include "game/board.h"
#include "game/clock.h"
#include "game/shot.h"
#include "game/state.h"
#include "persist/scores.h"
#include "render/viewport.h"

namespace {
const InputActions gameActions = {shootBlock, appendNameChar, removeNameChar, confirmName, toggleSound};
const InputActions* actions = &gameActions;

// The lane under the pointer while a button is held: a row from the side
// zones, a column from the top and bottom zones, -1 for none. A pointer
// below the board in a side zone yields a row of 10 or more on purpose:
// it names no line, so the whole board dims.
void aimLane(LogicalPoint p)
{
    GameState& gs = gameState;
    int32_t row = -1;
    int32_t column = -1;
    if (p.x < 32 || p.x > 288) {
        row = (p.y - 30) / 32;
        if (row == 0 || row == 9) row = -1;
    } else if (p.y < 62 || (p.y > 316 && p.y < 390)) {
        column = p.x / 32;
        if (column == 0 || column == 9) column = -1;
    }
    gs.hoverRow = row;
    gs.hoverCol = column;
    // The keyboard's marker starts from the last lane aimed in play.
    if (gs.screen == Playing && row >= 1 && row <= 8) {
        gs.aimSide = p.x < 32 ? Left : Right;
        gs.aimLane = row;
    } else if (gs.screen == Playing && column >= 1 && column <= 8) {
        gs.aimSide = p.y < 62 ? Top : Bottom;
        gs.aimLane = column;
    }
}

void startGame(GameMode mode)
{
    gameState.screen = Playing;
    gameState.mode = mode;
    newGame();
    gameState.lastTick = currentTicks();
}

void releaseOnPlaying(LogicalPoint p)
{
    // Side zones first, then top and bottom, then the menu button; the
    // zones do not overlap. Lanes outside 1..8 are refused by the shot.
    if (p.x < 32 && p.y >= 63 && p.y <= 315) {
        actions->shootBlock(Left, (p.y - 30) / 32, p.x);
    } else if (p.x > 288 && p.y >= 63 && p.y <= 315) {
        actions->shootBlock(Right, (p.y - 30) / 32, p.x);
    } else if (p.x >= 33 && p.x <= 315 && p.y < 62) {
        actions->shootBlock(Top, p.x / 32, p.y);
    } else if (p.x >= 33 && p.x <= 287 && p.y > 316 && p.y < 390) {
        actions->shootBlock(Bottom, p.x / 32, p.y);
    } else if (p.x < 26 && p.y > 454) {
        gameState.screen = Menu;
    }
}

void releaseOnMenu(LogicalPoint p)
{
    GameState& gs = gameState;
    if (p.x > 160 && gs.mode != NoGame) {
        gs.screen = Playing;  // resume the game in progress
        return;
    }
    if (p.y >= 161 && p.y <= 224) {
        startGame(Normal);
    } else if (p.y >= 225 && p.y <= 279) {
        startGame(Hard);
    } else if (p.y >= 280 && p.y <= 329) {
        startGame(Timed);
    } else if (p.y >= 361 && p.y <= 404) {
        gs.screen = Scores;
        // After the help pages pageIndex may name a page, not a table.
        if (gs.pageIndex < 0 || gs.pageIndex >= kScoreTables) gs.pageIndex = 0;
    } else if (p.y >= 416 && p.y <= 464) {
        gs.screen = Help;
        gs.pageIndex = 0;
    }
}

void releaseOnScores(LogicalPoint p)
{
    GameState& gs = gameState;
    if (p.y < 446 || p.y > 476) return;
    // The wrap also catches an index a damaged save file left out of range.
    if (p.x >= 17 && p.x <= 47) {
        gs.pageIndex -= 1;
        if (gs.pageIndex < 0 || gs.pageIndex >= kScoreTables) gs.pageIndex = kScoreTables - 1;
    } else if (p.x >= 273 && p.x <= 303) {
        gs.pageIndex += 1;
        if (gs.pageIndex >= kScoreTables || gs.pageIndex < 0) gs.pageIndex = 0;
    } else if (p.x >= 129 && p.x <= 191) {
        gs.screen = Menu;
    }
}

void releaseOnHelp(LogicalPoint p)
{
    GameState& gs = gameState;
    if (p.x < 26 && p.y > 454) {
        gs.screen = Menu;
        return;
    }
    gs.pageIndex += 1;
    if (gs.pageIndex > kHelpPages - 1) gs.screen = Menu;
}

void release(LogicalPoint p)
{
    switch (gameState.screen) {
    case Playing: releaseOnPlaying(p); break;
    case Menu: releaseOnMenu(p); break;
    case NameEntry:
        if (p.y > 320) actions->confirmName();
        break;
    case Scores: releaseOnScores(p); break;
    case GameOver: beginNameEntry(); break;
    case Help: releaseOnHelp(p); break;
    }
    std::printf("%f,%f\n", static_cast<double>(p.x), static_cast<double>(p.y));
    gameState.hoverRow = -1;
    gameState.hoverCol = -1;
}

void keyDown(SDL_Keycode key)
{
    if (gameState.screen != NameEntry) {
        // On name entry M is a letter of the name.
        if (key == SDLK_m && actions->toggleSound) actions->toggleSound();
        return;
    }
    if (key == 8) {
        actions->removeNameChar();
    } else if (key == 13) {
        actions->confirmName();
    } else if (key >= 32 && key < 127) {
        // Delete (127) has no glyph in any font; it is not part of a name.
        actions->appendNameChar(static_cast<int32_t>(key));
    }
}

void windowChanged(const SDL_WindowEvent& event)
{
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_RESIZED) {
        windowViewport() = letterbox(event.data1, event.data2);
    }
}
}  // namespace

void aimAtPoint(LogicalPoint p) { aimLane(p); }
void releaseAtPoint(LogicalPoint p) { release(p); }

void setInputActions(const InputActions* replacement) { actions = replacement ? replacement : &gameActions; }

void handleEvent(const SDL_Event& event)
{
    LogicalPoint p;
    switch (event.type) {
    case SDL_KEYDOWN:
        if (handleGameKey(event.key)) break;
        keyDown(event.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.state == 0 || gameState.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.motion.x, event.motion.y, &p)) aimLane(p);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (gameState.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.button.x, event.button.y, &p)) {
            aimLane(p);
            gameState.holdFrames = 0;
            gameState.aimMarkerShown = 0;  // the mouse takes over the aim
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (gameState.busy != 0) break;
        if (pixelToLogical(windowViewport(), event.button.x, event.button.y, &p)) {
            release(p);
        } else {
            // Over a letterbox bar only the action is dropped: the aim ends.
            gameState.hoverRow = -1;
            gameState.hoverCol = -1;
        }
        break;
    case SDL_WINDOWEVENT:
        windowChanged(event.window);
        break;
    default:
        break;
    }
}
