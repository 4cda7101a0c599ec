#include "render/text.h"

#include "game/state.h"

std::string formatThousands(int32_t value) { return std::to_string(value); }

std::string formatTimeLeft() { return std::to_string(gameState.timeLeft); }
