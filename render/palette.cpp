/*
 * Maps colour numbers 1 to 6 to palette entries; others get grey.
 */
#include "render/palette.h"

const PaletteColor blockPalette[6] = {};

PaletteColor paletteColor(int32_t color)
{
    if (color < 1 || color > 6) return PaletteColor{0.5f, 0.5f, 0.5f};
    return blockPalette[color - 1];
}
