/*
 * Switches between the NameEntry and Menu screens; the other calls here change nothing.
 */
#include "persist/scores.h"

#include "game/state.h"

void insertHighScore() {}
void beginNameEntry() { gameState.screen = NameEntry; }
void appendNameChar(char c) { (void)c; }
void removeNameChar() {}
void confirmName() { gameState.screen = Menu; }
