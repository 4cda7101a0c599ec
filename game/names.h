#pragma once
// A name on the daily board: what the game's fonts can draw (their glyphs
// run from ' ' to '~', tools/artgen/glf.h) and short enough for a row of
// the table. The game and the score server both hold names to this.
#include <cstddef>
#include <string>

constexpr char kNameFirstChar = ' ';
constexpr char kNameLastChar = '~';
constexpr size_t kMaxBoardNameChars = 16;

// The name with its surrounding spaces trimmed, or "" when it is not a
// board name: empty once trimmed, longer than kMaxBoardNameChars, or
// holding a byte outside kNameFirstChar..kNameLastChar (control
// characters, and every byte of a character outside ASCII).
inline std::string boardName(const std::string& text) {
    for (char c : text) {
        if (c < kNameFirstChar || c > kNameLastChar) return "";
    }
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    std::string name = text.substr(first, last - first + 1);
    if (name.size() > kMaxBoardNameChars) return "";
    return name;
}
