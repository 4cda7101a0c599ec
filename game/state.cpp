#include "game/state.h"

#include "game/events.h"

#include <new>

GameState gameState;
GameEvents gameEvents;

void resetGameState()
{
    // Assigning a fresh temporary would put ~330 KB on the stack; rebuild in place.
    gameState.~GameState();
    new (&gameState) GameState();
    clearGameEvents();
}
