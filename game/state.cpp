#include "game/state.h"

#include <new>

#include "game/events.h"

GameState gameState;
GameEvents gameEvents;

void resetGameState()
{
    // Assigning a fresh temporary would put ~330 KB on the stack; rebuild in place.
    gameState.~GameState();
    new (&gameState) GameState();
    clearGameEvents();
}
