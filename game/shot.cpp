#include "game/shot.h"

#include "game/state.h"

void shootBlock(int32_t side, int32_t lane, int32_t pointer)
{
    (void)pointer;
    gameState.shotSide = static_cast<ShotSide>(side);
    gameState.shotLane = lane;
}
