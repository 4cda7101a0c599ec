/*
 * Reads the board's per-colour block counts and redraws the after-next colour until it names a
 * colour still on the board.
 */
#include "game/queue.h"

int32_t countOfColor(const Game& game, int32_t color)
{
    if (color < 1 || color > kBlockColors) return 0;
    return game.colorCounts[color];
}

bool anyBlockCounted(const Game& game)
{
    for (int c = 1; c <= kBlockColors; ++c) {
        if (game.colorCounts[c] > 0) return true;
    }
    return false;
}

void repairAfterNextColor(Game& game)
{
    // With no colour counted, the redraw loop below could never end, so it returns first.
    if (!anyBlockCounted(game)) return;
    while (countOfColor(game, game.afterNextColor) < 1) {
        game.afterNextColor = game.random.below(6) + 1;
    }
}
