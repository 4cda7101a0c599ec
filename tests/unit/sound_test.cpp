// Sound data: the WAV decoder the game checks every effect with, the
// generated effects read back through it, and the sound setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/wav.h"
#include "persist/save.h"
#include "persist/settings.h"

namespace {

// --- decoder ---

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    // Writes little-endian, low byte first: 0x12345678 becomes 78 56 34 12, as RIFF headers store
    // it.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
// Only the low 16 bits are kept; higher bits of `v` are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies exactly four characters and never the terminating zero of the literal.
void putId(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

// The defaults describe the one format the decoder accepts: PCM (format 1), mono, 16-bit, two
// bytes a frame, at 22050 Hz. Each refused case changes one or two fields.
struct WavShape {
    uint16_t format = 1, channels = 1, frameBytes = 2, bits = 16;
    uint32_t rate = 22050;
    bool listChunkFirst = false;  // an odd-length chunk the decoder must skip
    bool dataBeforeFormat = false;
    uint32_t dataLength = 6;      // as written in the header
    size_t dataBytes = 6;         // as present
};

// Builds the fmt and data chunks separately so their order can be swapped, then writes the
// RIFF/WAVE header, the optional LIST chunk and both chunks.
std::vector<uint8_t> wavFile(const WavShape& s)
{
    std::vector<uint8_t> fmt, data, b;
    putId(fmt, "fmt ");
    // A plain PCM fmt chunk body is 16 bytes long.
    put32(fmt, 16);
    put16(fmt, s.format);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    // Byte rate is rate times bytes per frame: 22050 * 2 = 44100 by default.
    put32(fmt, s.rate * s.frameBytes);
    put16(fmt, s.frameBytes);
    put16(fmt, s.bits);
    putId(data, "data");
    put32(data, s.dataLength);
    const int16_t samples[] = {1000, -2, 32767};
    for (size_t i = 0; i < s.dataBytes; ++i) {
        // Byte i is byte i % 2 of sample i / 2, cycling through the three values: bytes 0 and 1
        // are 0xE8 and 0x03, the two halves of 1000. Six bytes give all three samples, four drop
        // the last one, five leave half a sample.
        data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(samples[(i / 2) % 3]) >> (8 * (i % 2))));
    }
    putId(b, "RIFF");
    put32(b, 0);  // the decoder does not rely on the RIFF length
    putId(b, "WAVE");
    if (s.listChunkFirst) {
        putId(b, "LIST");
        // The length says 3, yet four bytes follow, because RIFF pads odd chunks to an even size;
        // the decoder must step over the pad.
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and a pad byte
    }
    const auto& first = s.dataBeforeFormat ? data : fmt;
    const auto& second = s.dataBeforeFormat ? fmt : data;
    b.insert(b.end(), first.begin(), first.end());
    b.insert(b.end(), second.begin(), second.end());
    return b;
}

TEST(WavDecoder, ReadsTheGamesFormatAndRefusesEverythingElse)
{
    struct Case {
        const char* name;
        WavShape shape;
        bool ok;
    };
    // Starts from the default shape and applies one change, so each case differs from "plain" only
    // where its lambda says.
    auto with = [](auto change) {
        WavShape s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"plain", WavShape{}, true},
        {"odd chunk skipped", with([](WavShape& s) { s.listChunkFirst = true; }), true},
        {"stereo", with([](WavShape& s) { s.channels = 2; s.frameBytes = 4; }), false},
        {"44.1 kHz", with([](WavShape& s) { s.rate = 44100; }), false},
        {"8-bit", with([](WavShape& s) { s.bits = 8; s.frameBytes = 1; }), false},
        {"float", with([](WavShape& s) { s.format = 3; }), false},
        {"samples before the format", with([](WavShape& s) { s.dataBeforeFormat = true; }), false},
        {"data cut short", with([](WavShape& s) { s.dataBytes = 4; }), false},
        {"half a sample", with([](WavShape& s) { s.dataLength = 5; s.dataBytes = 5; }), false},
        {"no samples", with([](WavShape& s) { s.dataLength = 0; s.dataBytes = 0; }), false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = wavFile(c.shape);
        WavSound sound;
        std::string why;
        EXPECT_EQ(decodeWav(bytes.data(), bytes.size(), &sound, &why), c.ok) << c.name;
        if (c.ok) {
            // A good file must decode to exactly the three samples `wavFile` wrote, in order.
            EXPECT_EQ(sound.samples, (std::vector<int16_t>{1000, -2, 32767})) << c.name;
        } else {
            // Every refusal has to leave a reason in `why`.
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
}

TEST(WavDecoder, EveryCutOfAGoodFileIsRefused)
{
    // Each length from 0 up to one byte short of the whole file is tried, including cuts inside a
    // header field.
    const std::vector<uint8_t> good = wavFile(WavShape{});
    for (size_t length = 0; length < good.size(); ++length) {
        // A copy of exactly `length` bytes, so a read past it is caught by
        // the sanitizers.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
        WavSound sound;
        std::string why;
        EXPECT_FALSE(decodeWav(cut.data(), cut.size(), &sound, &why)) << length;
    }
}

// --- the generated effects ---

const char* const kEffects[] = {"shot", "push", "settle", "clear1", "clear2", "clear3", "clear4", "miss",
                                "misscost", "fall", "gameover", "complete", "best", "tick", "tap", "page"};

TEST(SoundFiles, LevelsLengthsAndFadesAreWithinLimits)
{
    // Full scale times 10^(-1/20) is about 32768 * 0.891, roughly 29205, the highest sample
    // allowed.
    const double minusOneDb = 32768.0 * std::pow(10.0, -1.0 / 20.0);
    // Integer division: at a rate of 22050 this is 11 samples, not 11.025.
    const long halfMs = kWavRate / 2000;
    uintmax_t total = 0;
    for (const char* name : kEffects) {
        // QUARV_DATA_DIR is the directory the generated files are read from.
        const std::string path = std::string(QUARV_DATA_DIR) + "/" + name + ".wav";
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        total += bytes.size();
        WavSound sound;
        std::string why;
        ASSERT_TRUE(decodeWav(bytes.data(), bytes.size(), &sound, &why)) << name << ": " << why;
        const std::vector<int16_t>& s = sound.samples;
        // Each effect must last from 0.03 to 2 seconds of samples.
        const double seconds = static_cast<double>(s.size()) / kWavRate;
        EXPECT_GE(seconds, 0.03) << name;
        EXPECT_LE(seconds, 2.0) << name;

        double peak = 0.0, sum = 0.0;
        for (int16_t x : s) {
            peak = std::max(peak, std::fabs(double(x)));
            sum += x;
        }
        EXPECT_LE(peak, minusOneDb) << name << " peaks above -1 dBFS";
        // A peak must exceed a tenth of full scale, about 3277.
        EXPECT_GT(peak, 32768.0 * 0.1) << name << " is all but silent";
        // The mean sample must stay within 0.1% of full scale, about 33.
        EXPECT_LE(std::fabs(sum / double(s.size())), 32768.0 * 0.001) << name << " has a DC offset";

        // No click: the ends sit at zero and the first and last half
        // millisecond stay well below the peak.
        EXPECT_LE(std::abs(s.front()), 33) << name;
        // 33 is that same 0.1% of full scale, so both end samples must be near zero.
        EXPECT_LE(std::abs(s.back()), 33) << name;
        double head = 0.0, tail = 0.0;
        // `head` takes the largest magnitude in the first halfMs samples and `tail` in the last
        // halfMs; both are held to half the peak.
        for (long i = 0; i < halfMs; ++i) {
            head = std::max(head, std::fabs(double(s[size_t(i)])));
            tail = std::max(tail, std::fabs(double(s[s.size() - 1 - size_t(i)])));
        }
        EXPECT_LE(head, 0.5 * peak) << name << " starts with a click";
        EXPECT_LE(tail, 0.5 * peak) << name << " ends with a click";
    }
    // 1u << 20 is 1048576 bytes, the limit for all sixteen files together.
    EXPECT_LE(total, 1u << 20) << "the effects together exceed 1 MB";
}

// --- settings.txt ---

TEST(SoundSetting, OnUnlessTheFileSaysOff)
{
    // Sound is off only for a line reading exactly sound=off, ending in a newline, CRLF or the end
    // of text; upper case, a trailing space, a short value or unreadable bytes all leave it on.
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"", true},
        {"sound=on\n", true},
        {"sound=off\n", false},
        {"sound=off", false},
        {"sound=off\r\n", false},
        {"other=1\nsound=off\n", false},
        {"sound=OFF\n", true},
        {"sound=off \n", true},
        {"sound=of", true},
        {"\xff\xfe\x00garbage", true},
    };
    for (const auto& c : cases) EXPECT_EQ(soundOnInSettings(c.text), c.on) << c.text;
}

TEST(SoundSetting, WritingKeepsOtherLinesAndOneSoundLine)
{
    // With no sound line, one is added and ended with a newline.
    EXPECT_EQ(withSoundSetting("", false), "sound=off\n");
    EXPECT_EQ(withSoundSetting("sound=off\n", true), "sound=on\n");
    // Line ends come out as plain newlines, duplicate sound lines collapse into one where the
    // first stood, and a final newline is added.
    EXPECT_EQ(withSoundSetting("a=1\r\nsound=on\nsound=off\nb=2", false), "a=1\nsound=off\nb=2\n");
    // Stray carriage returns go whole, so a rewrite never eats into a line.
    EXPECT_EQ(withSoundSetting("a=1\r\r\n", false), "a=1\nsound=off\n");
    // Writing twice must give the same layout, only the value changing.
    EXPECT_EQ(withSoundSetting(withSoundSetting("a=1\r\r\n", false), true), "a=1\nsound=on\n");
}

TEST(SoundSetting, SurvivesARestartInTheSaveDirectory)
{
    char pattern[] = "/tmp/quarv_settings_XXXXXX";
    // mkdtemp replaces the X's in `pattern` and creates the directory, so `pattern` then holds its
    // real name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    // The trailing slash matters because file names are appended straight onto this string.
    setSaveDirectory(dir);
    EXPECT_TRUE(loadSoundSetting()) << "no file: sound on";
    ASSERT_TRUE(saveSoundSetting(false));
    EXPECT_FALSE(loadSoundSetting());
    std::ifstream in(dir + "settings.txt");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text, "sound=off\n");
    // Saving the setting must write settings.txt alone, creating no hiscore.dat beside it.
    EXPECT_FALSE(std::filesystem::exists(dir + "hiscore.dat")) << "the save is not touched";
    ASSERT_TRUE(saveSoundSetting(true));
    EXPECT_TRUE(loadSoundSetting());
    // The save directory is cleared before its directory is removed.
    setSaveDirectory("");
    std::filesystem::remove_all(pattern);
}

}  // namespace
