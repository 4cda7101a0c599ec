#pragma once
// The game's sound files: WAV, PCM, mono, 22,050 Hz, 16-bit. The decoder is
// strict, so a damaged file is refused as a whole (its effect stays silent)
// rather than played in part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kWavRate = 22050;
// No effect is longer than a few seconds; all of them together stay under
// 1 MB. A file beyond this is refused unread.
constexpr size_t kWavMaxFileBytes = 1 << 20;

struct WavSound {
    std::vector<int16_t> samples;
};

// Decodes WAV bytes. False, with a short reason in *why, when the file is
// not a RIFF WAVE, is not PCM mono 22,050 Hz 16-bit, is cut short, or
// holds no samples. Chunks other than "fmt " and "data" are skipped.
bool decodeWav(const uint8_t* data, size_t size, WavSound* out, std::string* why);
