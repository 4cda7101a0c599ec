/*
 * Keeps settings.txt as key=value lines that are edited without losing lines the game does not
 * know. linesOf, keyOf, settingIn and withSetting work on plain strings. Each group of settings
 * has a pair that parses text into a value and builds text from one; the load and save functions
 * put readSettings and writeFileSafely around those pairs. A save first reads the whole file and
 * writes nothing when that read fails, so other lines are never dropped by a partial read.
 */
#include "persist/settings.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/daily_stats.h"
#include "game/names.h"
#include "persist/save.h"

namespace {
// A settings file is a few bytes. One past this is no file the game wrote:
// it is left as it is for the run.
constexpr size_t kMaxSettingsBytes = size_t{1} << 20;
// Set by the first oversized read, so the stderr warning appears once per run.
bool saidTooLarge = false;

std::string settingsPath() { return saveDirectory() + "settings.txt"; }

// Lines without their ending ("\n" or "\r\n").
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    // "a=1\r\n\nb" gives "a=1", "", "b"; a final "\n" adds no empty line, since the loop stops
    // once start reaches the end.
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

// The key of a key=value line, or "" for a line without one.
std::string keyOf(const std::string& line)
{
    // Splits at the first '=', so "a=b=c" has key "a" and value "b=c"; "=x" has key "".
    const size_t equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(0, equals);
}

// A size written as digits only, 1..99999; -1 for anything else.
int32_t sizeNumber(const std::string& text)
{
    // Five digits at most keep the value within 99999 and int32_t; "0" and "00000" give -1 through
    // the n > 0 check.
    if (text.empty() || text.size() > 5) return -1;
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n > 0 ? n : -1;
}
}  // namespace

bool settingIn(const std::string& text, const std::string& key, std::string* value)
{
    for (const std::string& line : linesOf(text)) {
        // Lines without '=' have key "", so an empty key would match them; a match also guarantees
        // the '=' that the substr below skips.
        if (!key.empty() && keyOf(line) == key) {
            *value = line.substr(key.size() + 1);
            return true;
        }
    }
    return false;
}

std::string withSetting(const std::string& text, const std::string& key, const std::string& value)
{
    const std::string newLine = key + "=" + value + "\n";
    std::string out;
    // An empty value starts as placed, so every line for the key is dropped and none is added.
    bool placed = value.empty();
    for (const std::string& line : linesOf(text)) {
        // withSetting("a=1\nb=2\na=3\n", "a", "9") gives "a=9\nb=2\n": the first line is replaced
        // in place and the later one dropped.
        if (keyOf(line) == key) {
            if (placed) continue;  // a repeated line would contradict the new one
            out += newLine;
            placed = true;
        } else if (!line.empty()) {
            out += line + "\n";
        }
    }
    if (!placed) out += newLine;
    return out;
}

bool soundOnInSettings(const std::string& text)
{
    std::string value;
    // A missing line, or any value other than "off", means on.
    return !settingIn(text, "sound", &value) || value != "off";
}

std::string withSoundSetting(const std::string& text, bool on) { return withSetting(text, "sound", on ? "on" : "off"); }

WindowSetting windowInSettings(const std::string& text)
{
    WindowSetting window;
    std::string value;
    if (settingIn(text, "window", &value)) {
        const size_t x = value.find('x');
        // "800x600" gives 800 and 600; "800x" or "x600" gives -1 for one side and keeps the 480 x
        // 720 default.
        const int32_t width = x == std::string::npos ? -1 : sizeNumber(value.substr(0, x));
        const int32_t height = x == std::string::npos ? -1 : sizeNumber(value.substr(x + 1));
        if (width > 0 && height > 0) {
            window.width = width;
            window.height = height;
        }
    }
    window.fullscreen = settingIn(text, "fullscreen", &value) && value == "on";
    return window;
}

std::string withWindowSetting(const std::string& text, const WindowSetting& window)
{
    const WindowSetting plain;
    // The default size writes an empty value, which drops the window line, and windowed drops the
    // fullscreen line.
    const bool sized = window.width != plain.width || window.height != plain.height;
    const std::string size = sized ? std::to_string(window.width) + "x" + std::to_string(window.height) : "";
    return withSetting(withSetting(text, "window", size), "fullscreen", window.fullscreen ? "on" : "");
}

WindowSetting fitWindowSetting(WindowSetting window, int32_t displayWidth, int32_t displayHeight)
{
    if (displayWidth <= 0 || displayHeight <= 0) return window;
    const int32_t most[2] = {displayWidth, displayHeight};
    int32_t* sides[2] = {&window.width, &window.height};
    for (int i = 0; i < 2; ++i) {
        // The floor is capped at the display so clamp's lower bound never passes its upper; a 1920
        // x 100 display gives a height of exactly 100.
        const int32_t least = std::min(i == 0 ? kLeastWindowWidth : kLeastWindowHeight, most[i]);
        *sides[i] = std::clamp(*sides[i], least, most[i]);
    }
    return window;
}

namespace {
// The whole file. One that is there but cannot be read, a link someone else
// planted, or one too large to read whole is left as it is: false, and the
// choice is not written, since a rewrite would drop what was not read.
bool readSettings(std::string& text)
{
    int error = 0;
    const ReadOutcome outcome = readSmallFile(settingsPath(), kMaxSettingsBytes, text, error);
    if (outcome == ReadOutcome::TooLarge) {
        // Its whole lines still count for this run; the cut one does not.
        const size_t lastEnd = text.rfind('\n');
        // "a=1\nb=2" becomes "a=1\n"; text with no newline becomes empty.
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        if (!saidTooLarge) {
            saidTooLarge = true;
            std::fprintf(stderr, "Quarv: %s is larger than %zu KiB; it is left as it is, and this run's "
                         "settings are not written to it\n", settingsPath().c_str(), kMaxSettingsBytes >> 10);
        }
    }
    // Missing counts as readable with empty text, so a first save creates the file.
    return outcome == ReadOutcome::Read || outcome == ReadOutcome::Missing;
}
}  // namespace

bool loadSoundSetting()
{
    std::string text;
    // The outcome is ignored: loading uses whatever text readSettings left.
    readSettings(text);
    return soundOnInSettings(text);
}

bool saveSoundSetting(bool on)
{
    std::string text;
    // An unreadable or oversized file is left as it is, and false is returned.
    if (!readSettings(text)) return false;
    return writeFileSafely(settingsPath(), withSoundSetting(text, on));
}

WindowSetting loadWindowSetting()
{
    std::string text;
    readSettings(text);
    return windowInSettings(text);
}

bool saveWindowSetting(const WindowSetting& window)
{
    std::string text;
    if (!readSettings(text)) return false;
    // A window as the file has it leaves the file alone (a missing one missing).
    if (windowInSettings(text) == window) return true;
    return writeFileSafely(settingsPath(), withWindowSetting(text, window));
}

BoardSetting boardInSettings(const std::string& text)
{
    BoardSetting board;
    std::string value;
    // Only read: withBoardSetting never writes the server line.
    if (settingIn(text, "server", &value)) board.server = value;
    if (settingIn(text, "server_seen", &value)) board.serverSeen = value;
    if (settingIn(text, "daily_post", &value)) {
        // Any other value leaves the choice Unasked.
        if (value == "yes") board.choice = PostChoice::Yes;
        if (value == "no") board.choice = PostChoice::No;
    }
    if (settingIn(text, "daily_name", &value)) board.name = boardName(value);
    board.resumeDaily = settingIn(text, "resume", &value) && value == "daily";
    board.dailyIntroSeen = settingIn(text, "daily_intro", &value) && value == "seen";
    board.deletePending = settingIn(text, "daily_delete", &value) && value == "pending";
    board.repostAsk = settingIn(text, "daily_repost", &value) && value == "ask";
    return board;
}

std::string withBoardSetting(const std::string& text, const BoardSetting& board)
{
    // Unasked writes an empty value, which removes the daily_post line.
    const char* choice = board.choice == PostChoice::Yes ? "yes" : board.choice == PostChoice::No ? "no" : "";
    std::string out = withSetting(text, "server_seen", board.serverSeen);
    out = withSetting(out, "daily_post", choice);
    out = withSetting(out, "resume", board.resumeDaily ? "daily" : "");
    out = withSetting(out, "daily_intro", board.dailyIntroSeen ? "seen" : "");
    out = withSetting(out, "daily_delete", board.deletePending ? "pending" : "");
    out = withSetting(out, "daily_repost", board.repostAsk ? "ask" : "");
    return withSetting(out, "daily_name", boardName(board.name));
}

BoardSetting loadBoardSetting()
{
    std::string text;
    readSettings(text);
    return boardInSettings(text);
}

bool saveBoardSetting(const BoardSetting& board)
{
    std::string text;
    if (!readSettings(text)) return false;
    const std::string changed = withBoardSetting(text, board);
    // Unchanged text writes nothing. withSetting also drops blank lines and ends every line with
    // "\n", so a file with those differences is rewritten once.
    return changed == text || writeFileSafely(settingsPath(), changed);
}

std::string shareUrlInSettings(const std::string& text)
{
    std::string value;
    // A value that fails isShareLink reads as no link at all.
    return settingIn(text, "share_url", &value) && isShareLink(value) ? value : "";
}

std::string loadShareUrl()
{
    std::string text;
    // An unreadable or oversized file gives "", not its partial lines.
    return readSettings(text) ? shareUrlInSettings(text) : "";
}
