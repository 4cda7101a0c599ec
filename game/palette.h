#pragma once
#include <cstdint>

struct PaletteColor {
    float red;
    float green;
    float blue;
};

// The six block colours, BlockColor 1..6 at index 0..5.
extern const PaletteColor blockPalette[6];

// Safe lookup by BlockColor: a value outside 1..6 (only a damaged save file
// brings one) gets a neutral grey and never reads outside the table.
PaletteColor paletteColor(int32_t color);
