// Any bytes read as settings.txt: the sound choice written into them is the
// one read back, written once, and every other line the player had is kept
// in its order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "persist/settings.h"

namespace {

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

// Splits at '\n' and strips trailing '\r's, so "a\r\nb" gives "a" and "b". No empty line follows a
// final line end, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// On a shorter line the compare covers only that line, so "sound" alone is not a sound line.
bool isSoundLine(const std::string& line) { return line.compare(0, 6, "sound=") == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Runs the reader on the raw bytes alone; its answer is not used.
    soundOnInSettings(text);
    for (const bool on : {true, false}) {
        const std::string written = withSoundSetting(text, on);
        require(soundOnInSettings(written) == on, "the choice does not read back");
        require(withSoundSetting(written, on) == written, "writing the same choice again changed the file");
        require(!written.empty() && written.back() == '\n', "no final line end");

        std::vector<std::string> kept;
        // Blank lines and every old sound line may be dropped from the input. Blank lines in the
        // written text still land in others, though, so any blank line there fails the comparison.
        for (const std::string& line : linesOf(text)) {
            if (!line.empty() && !isSoundLine(line)) kept.push_back(line);
        }
        std::vector<std::string> others;
        int soundLines = 0;
        for (const std::string& line : linesOf(written)) {
            if (isSoundLine(line)) {
                ++soundLines;
            } else {
                others.push_back(line);
            }
        }
        require(soundLines == 1, "not exactly one sound line");
        require(others == kept, "the player's other lines were not kept in order");
    }
    return 0;
}
