#pragma once

// Fills burstSin and burstCos; start-up calls it once.
void buildBurstTables();

// Settles one shot: clears groups, removes pushed-off blocks, scores, may
// end the game, repairs the colour queue and releases the input.
void resolveBoard();
