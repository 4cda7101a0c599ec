#pragma once
// A tiny synthesizer for the game's sound effects: sine voices with gliding
// pitch, filtered noise and envelopes, mixed into one mono buffer. Nothing
// is read from anywhere; the same calls give the same samples every run.
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 22050;

// Partials of a voice, as (frequency ratio, amplitude, decay speed factor).
enum class Timbre {
    Sine,    // one partial
    Warm,    // fundamental with soft 2nd and 3rd
    Bell,    // inharmonic partials that die faster the higher they are
    Reed,    // odd harmonics: hollow and harsh
};

struct Voice {
    double start = 0.0;     // seconds into the sound
    double length = 0.1;    // seconds; a short release ends it without a click
    double freqFrom = 440.0;
    double freqTo = 440.0;  // exponential glide over the length
    double amp = 0.5;
    double attack = 0.003;  // seconds of linear rise
    double decay = 1.0;     // seconds for the level to fall by e after the attack
    Timbre timbre = Timbre::Sine;
    double vibrato = 0.0;   // depth as a frequency ratio, at 6 Hz
};

struct Noise {
    double start = 0.0;
    double length = 0.1;
    double amp = 0.3;
    double attack = 0.002;
    double decay = 0.05;
    double cutoffFrom = 4000.0;  // two-pole low-pass, gliding
    double cutoffTo = 4000.0;
    double highPass = 0.0;       // 0: none, else a one-pole high-pass at this frequency
    uint32_t seed = 1;
};

class Sound {
public:
    explicit Sound(double seconds);
    void add(const Voice& v);
    void add(const Noise& n);
    // Removes the mean, fades the ends (fadeIn / fadeOut seconds, raised
    // cosine), scales the peak to peakDb (dBFS, below 0) and rounds to 16 bits.
    std::vector<int16_t> finish(double peakDb, double fadeIn, double fadeOut) const;

private:
    std::vector<double> mix_;
};

// A canonical 44-byte-header WAV: PCM, mono, kRate Hz, 16-bit little endian.
std::vector<uint8_t> wavBytes(const std::vector<int16_t>& samples);

}  // namespace synth
