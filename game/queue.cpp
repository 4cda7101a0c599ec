#include "game/queue.h"


#include "game/state.h"

int32_t countOfColor(int32_t color)
{
    if (color < 1 || color > kBlockColors) return 0;
    return gameState.colorCounts[color];
}

bool anyBlockCounted()
{
    for (int c = 1; c <= kBlockColors; ++c) {
        if (gameState.colorCounts[c] > 0) return true;
    }
    return false;
}

void repairAfterNextColor()
{
    if (!anyBlockCounted()) return;
    while (countOfColor(gameState.afterNextColor) < 1) {
        gameState.afterNextColor = queueRandom().below(6) + 1;
    }
}
