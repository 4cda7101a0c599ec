#include "persist/save.h"

#include "game/board.h"
#include "game/state.h"

void saveGame() {}

void loadGame()
{
    if (gameState.nextColor == 0) newGame();
}
