#include "game/palette.h"

// Each component is the nearest float to a byte value over 255.
const PaletteColor blockPalette[6] = {
    {255 / 255.0f, 117 / 255.0f, 0 / 255.0f},    // 1 orange
    {247 / 255.0f, 192 / 255.0f, 0 / 255.0f},    // 2 yellow
    {0 / 255.0f, 203 / 255.0f, 67 / 255.0f},     // 3 green
    {0 / 255.0f, 126 / 255.0f, 240 / 255.0f},    // 4 blue
    {168 / 255.0f, 0 / 255.0f, 240 / 255.0f},    // 5 purple
    {248 / 255.0f, 0 / 255.0f, 0 / 255.0f},      // 6 red
};

PaletteColor paletteColor(int32_t color)
{
    if (color < 1 || color > 6) return PaletteColor{0.5f, 0.5f, 0.5f};
    return blockPalette[color - 1];
}
