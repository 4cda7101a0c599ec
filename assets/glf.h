#pragma once
#include <cstdint>

#include "assets/font.h"

// Reads a GLF font file into `font` and uploads its texels into textureName.
// False when the file cannot be opened (or is refused as damaged).
bool loadFont(Font& font, const char* path, uint32_t textureName);
