#pragma once
#include <cstdint>
#include <string>

#include "assets/font.h"

// Text is drawn in the text frame (y up; y is the top edge of the line).
void drawText(const Font& font, float scale, float x, const char* text, float y);
void drawTextCentered(const Font& font, float scale, float x, const char* text, float y);
void drawTextRight(float scale, float x, const char* text, float y);  // always smallFont

// Digits grouped in threes with commas: -1234567 -> "-1,234,567".
std::string formatThousands(int32_t value);
// timeLeft in seconds with two decimals: 29983 -> "29.98".
std::string formatTimeLeft();
