// The window's size and fullscreen state in settings.txt: what a file
// means, what is written back, and the fit to a smaller display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "persist/save.h"
#include "persist/settings.h"

namespace {

TEST(WindowSetting, ReadFromTheFileAndWrittenBackWithOtherLinesKept)
{
    const struct {
        const char* what;
        const char* text;
        WindowSetting read;
        WindowSetting written;  // what the game then keeps
        const char* after;
    } cases[] = {
        {"no file", "", {480, 720, false}, {480, 720, false}, ""},
        {"a size", "window=640x960\n", {640, 960, false}, {800, 1000, false}, "window=800x1000\n"},
        {"fullscreen", "fullscreen=on\n", {480, 720, true}, {480, 720, true}, "fullscreen=on\n"},
        {"both, CRLF", "window=600x900\r\nfullscreen=on\r\n", {600, 900, true}, {600, 900, false},
         "window=600x900\n"},
        {"back to the default drops both lines", "sound=off\nwindow=640x960\nfullscreen=on\n", {640, 960, true},
         {480, 720, false}, "sound=off\n"},
        {"unknown keys kept in place", "zoom=2\nwindow=640x960\n# mine\nsound=on\n", {640, 960, false},
         {500, 700, true}, "zoom=2\nwindow=500x700\n# mine\nsound=on\nfullscreen=on\n"},
        {"letters in the size", "window=64ax960\n", {480, 720, false}, {480, 720, false}, ""},
        {"no x", "window=640\n", {480, 720, false}, {480, 720, false}, ""},
        {"zero", "window=0x960\n", {480, 720, false}, {480, 720, false}, ""},
        {"negative", "window=-640x960\n", {480, 720, false}, {480, 720, false}, ""},
        {"huge", "window=99999999x960\n", {480, 720, false}, {480, 720, false}, ""},
        {"spaces", "window= 640x960\n", {480, 720, false}, {480, 720, false}, ""},
        {"empty height", "window=640x\n", {480, 720, false}, {480, 720, false}, ""},
        {"fullscreen other than on", "fullscreen=yes\n", {480, 720, false}, {480, 720, false}, ""},
        {"the first of repeated lines", "window=640x960\nwindow=800x800\n", {640, 960, false}, {640, 960, false},
         "window=640x960\n"},
        {"binary rubbish", "\xff\xfe\x00window", {480, 720, false}, {480, 720, false}, "\xff\xfe\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowSetting read = windowInSettings(c.text);
        EXPECT_EQ(read.width, c.read.width);
        EXPECT_EQ(read.height, c.read.height);
        EXPECT_EQ(read.fullscreen, c.read.fullscreen);
        EXPECT_EQ(withWindowSetting(c.text, c.written), c.after);
    }
}

TEST(WindowSetting, FitsTheDisplayThereNow)
{
    const struct {
        WindowSetting kept;
        int32_t displayWidth, displayHeight;
        int32_t width, height;
    } cases[] = {
        {{640, 960, false}, 1920, 1080, 640, 960},
        {{2000, 3000, false}, 1920, 1080, 1920, 1080},
        {{3000, 500, true}, 1280, 1024, 1280, 500},
        {{20, 30, false}, 1920, 1080, kLeastWindowWidth, kLeastWindowHeight},
        {{480, 720, false}, 100, 200, 100, 200},  // a display smaller than the least size
        {{640, 960, false}, 0, 0, 640, 960},      // a display of unknown size
    };
    for (const auto& c : cases) {
        const WindowSetting fitted = fitWindowSetting(c.kept, c.displayWidth, c.displayHeight);
        EXPECT_EQ(fitted.width, c.width) << c.kept.width << "x" << c.kept.height;
        EXPECT_EQ(fitted.height, c.height) << c.kept.width << "x" << c.kept.height;
        EXPECT_EQ(fitted.fullscreen, c.kept.fullscreen);
    }
}

// The default window leaves a missing file missing; a changed one is
// written beside the sound line and read back after a restart.
TEST(WindowSetting, SurvivesARestartInTheSaveDirectory)
{
    char pattern[] = "/tmp/quarv_window_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    setSaveDirectory(dir);
    ASSERT_TRUE(saveWindowSetting(WindowSetting{}));
    EXPECT_FALSE(std::filesystem::exists(dir + "settings.txt"));
    ASSERT_TRUE(saveSoundSetting(false));
    ASSERT_TRUE(saveWindowSetting(WindowSetting{720, 1080, true}));
    EXPECT_TRUE(loadWindowSetting() == (WindowSetting{720, 1080, true}));
    EXPECT_FALSE(loadSoundSetting());
    std::ifstream in(dir + "settings.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sound=off\nwindow=720x1080\nfullscreen=on\n");
    setSaveDirectory("");
    std::filesystem::remove_all(pattern);
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines the game does not know, `bytes` long in all.
std::string unknownLines(size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() + 40 < bytes; ++i) {
        text += "note" + std::to_string(i) + "=the game does not know this\n";
    }
    return text + std::string(bytes - text.size() - 1, 'z') + "\n";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether every line of `before` but the ones the game rewrites is in
// `after`, whole and in the same order.
bool keepsEveryOtherLine(const std::string& before, const std::string& after)
{
    const std::vector<std::string> kept = linesOf(after);
    size_t at = 0;
    for (const std::string& line : linesOf(before)) {
        if (line.rfind("window=", 0) == 0 || line.rfind("sound=", 0) == 0) continue;
        while (at < kept.size() && kept[at] != line) ++at;
        if (at == kept.size()) return false;
        ++at;
    }
    return true;
}

// settings.txt is read whole, however long: a window line past the first
// few kilobytes still counts, and a rewrite keeps every line. A file too
// large to read whole is not written at all, and the game says so once.
TEST(WindowSetting, SettingsOfAnySizeKeepEveryLine)
{
    char pattern[] = "/tmp/quarv_settings_size_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    const std::string file = dir + "settings.txt";
    const std::string known = "sound=off\nwindow=600x900";  // the last line without its line end
    const struct {
        const char* name;
        std::string text;
        bool written;
    } cases[] = {
        {"4,095 bytes", unknownLines(4095 - known.size()) + known, true},
        {"4,097 bytes", unknownLines(4097 - known.size()) + known, true},
        {"10 MB, the known lines first", known + "\n" + unknownLines(10000000 - known.size() - 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSaveDirectory(dir);
        std::ofstream(file, std::ios::binary) << c.text;
        testing::internal::CaptureStderr();
        const WindowSetting read = loadWindowSetting();
        EXPECT_EQ(read.width, 600);
        EXPECT_EQ(read.height, 900);
        EXPECT_FALSE(loadSoundSetting());
        EXPECT_EQ(saveSoundSetting(true), c.written);
        EXPECT_EQ(saveWindowSetting(WindowSetting{700, 1000, false}), c.written);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string after = readWhole(file);
        if (c.written) {
            EXPECT_TRUE(keepsEveryOtherLine(c.text, after));
            EXPECT_TRUE(loadWindowSetting() == (WindowSetting{700, 1000, false}));
            EXPECT_TRUE(loadSoundSetting());
        } else {
            EXPECT_TRUE(after == c.text) << after.size() << " bytes of " << c.text.size();
            EXPECT_NE(said.find("left as it is"), std::string::npos) << said;
            EXPECT_EQ(said.find("left as it is"), said.rfind("left as it is")) << "said once";
        }
    }
    setSaveDirectory("");
    std::filesystem::remove_all(pattern);
}

}  // namespace
