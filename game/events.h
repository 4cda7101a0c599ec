#pragma once
// What happened since the listeners last looked, as plain data. The rules
// fill it; the app layer reads it after each frame (sound, checkpoints) and
// clears it. Nothing here changes a rule or its timing.
#include <cstdint>

struct GameEvents {
    int32_t shotsFired = 0;     // blocks launched from an edge
    int32_t lanePushes = 0;     // second steps of a shot (the lane moved on)
    int32_t shotsResolved = 0;  // shots that came to rest and were scored
    // Of the last resolved shot:
    int32_t groups = 0;         // groups cleared (the scoring count)
    int32_t matchPoints = 0;    // the shape's points
    int32_t blocksCleared = 0;  // blocks burst
    int32_t blocksFallen = 0;   // blocks pushed off the board
    bool miss = false;          // it cleared nothing
    bool missCost = false;      // ... and the miss took points off
    bool gameOver = false;      // a game ended (HARD miss, clock, cleared board)
    bool complete = false;      // the board was cleared
};

