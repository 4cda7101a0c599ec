/*
 * Holds the test's draw record; null leaves drawing unrecorded.
 */
#include "render/draw_record.h"

DrawRecord* drawRecord = nullptr;
