#include "persist/settings.h"

#include <vector>

#include "persist/save.h"

namespace {
// A settings file is a few bytes; a huge one is read only this far.
constexpr size_t kMaxSettingsBytes = 4096;

std::string settingsPath() { return saveDirectory() + "settings.txt"; }

// Lines without their ending ("\n" or "\r\n").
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

bool isSoundLine(const std::string& line) { return line.compare(0, 6, "sound=") == 0; }
}  // namespace

bool soundOnInSettings(const std::string& text)
{
    for (const std::string& line : linesOf(text)) {
        if (isSoundLine(line)) return line != "sound=off";
    }
    return true;
}

std::string withSoundSetting(const std::string& text, bool on)
{
    const std::string soundLine = on ? "sound=on" : "sound=off";
    std::string out;
    bool placed = false;
    for (const std::string& line : linesOf(text)) {
        if (isSoundLine(line)) {
            if (placed) continue;  // a repeated sound line would contradict the new one
            out += soundLine + "\n";
            placed = true;
        } else if (!line.empty()) {
            out += line + "\n";
        }
    }
    if (!placed) out += soundLine + "\n";
    return out;
}

namespace {
// A file that is there but cannot be read, or a link someone else planted,
// is left as it is: false, and the choice is not written.
bool readSettings(std::string& text)
{
    int error = 0;
    const ReadOutcome outcome = readSmallFile(settingsPath(), kMaxSettingsBytes, text, error);
    return outcome == ReadOutcome::Read || outcome == ReadOutcome::Missing;
}
}  // namespace

bool loadSoundSetting()
{
    std::string text;
    readSettings(text);
    return soundOnInSettings(text);
}

bool saveSoundSetting(bool on)
{
    std::string text;
    if (!readSettings(text)) return false;
    return writeFileSafely(settingsPath(), withSoundSetting(text, on));
}
