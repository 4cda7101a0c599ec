/*
 * Renders sound effects into a mono buffer of doubles at kRate samples per second, then into
 * 16-bit WAV bytes. A Sound's length is fixed by its constructor, and each add call sums one voice
 * or noise burst into it, dropping samples that fall outside it. finish works on a copy of the
 * mix, so it can follow any number of adds. wavBytes wraps finish's result.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRelease = 0.005;  // every voice ends on a 5 ms fade

struct Partial {
    double ratio;
    double amp;
    // A partial's decay time is the voice's decay divided by this, so 4.5 turns a 0.3 s decay into
    // about 0.067 s.
    double decayFactor;  // multiplies the decay speed
};

std::vector<Partial> partialsOf(Timbre t)
{
    switch (t) {
    case Timbre::Sine: return {{1.0, 1.0, 1.0}};
    case Timbre::Warm: return {{1.0, 1.0, 1.0}, {2.0, 0.35, 1.6}, {3.0, 0.15, 2.2}};
    case Timbre::Bell:
        return {{1.0, 1.0, 1.0}, {2.76, 0.45, 1.8}, {5.40, 0.25, 3.0}, {8.93, 0.12, 4.5}};
    case Timbre::Reed:
        return {{1.0, 1.0, 1.0}, {3.0, 0.45, 1.0}, {5.0, 0.28, 1.0}, {7.0, 0.18, 1.0}, {9.0, 0.1, 1.0}};
    }
    // Reached only for a value outside the four enumerators, giving a plain sine.
    return {{1.0, 1.0, 1.0}};
}

// Rises from 0 to 1 over `length` seconds as half a cosine wave.
double raisedCosine(double t, double length)
{
    if (t <= 0.0) return 0.0;
    if (t >= length) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * t / length);
}

double envelope(double t, double length, double attack, double decay)
{
    if (t < 0.0 || t >= length) return 0.0;
    // Linear rise over the attack, then exponential fall: with attack 0.002 and decay 0.05, t =
    // 0.052 gives exp(-1), about 0.37.
    double level = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    // The raised cosine of the time left brings the level to 0 over the last kRelease seconds, so
    // a voice cut off mid-decay does not click.
    return level * raisedCosine(length - t, kRelease);
}

// A small linear congruential generator: the same noise on every machine.
struct Lcg {
    uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 16777215, divided by 2^23 give [0, 2), and subtracting 1 centres
        // them.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;  // [-1, 1)
    }
};

double onePoleCoefficient(double cutoff)
{
    // Coefficient a of y += a * (x - y); a 2500 Hz cutoff gives about 0.51.
    return 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
}
}  // namespace

Sound::Sound(double seconds) : mix_(static_cast<size_t>(std::lround(seconds * kRate)), 0.0) {}

void Sound::add(const Voice& v)
{
    const std::vector<Partial> partials = partialsOf(v.timbre);
    const long first = std::lround(v.start * kRate);
    const long count = std::lround(v.length * kRate);
    std::vector<double> phase(partials.size(), 0.0);
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at < 0 || at >= static_cast<long>(mix_.size())) continue;
        const double t = static_cast<double>(i) / kRate;
        // Halfway through a 520 to 880 Hz glide the pitch is sqrt(520 * 880), about 676 Hz.
        const double glide = v.freqFrom * std::pow(v.freqTo / v.freqFrom, t / v.length);
        const double f = glide * (1.0 + v.vibrato * std::sin(2.0 * kPi * 6.0 * t));
        double sample = 0.0;
        for (size_t p = 0; p < partials.size(); ++p) {
            const Partial& part = partials[p];
            const double pf = f * part.ratio;
            // Partials above the Nyquist frequency would fold back as noise.
            if (pf < kRate * 0.45) {
                sample += part.amp * std::sin(phase[p]) *
                          envelope(t, v.length, v.attack, v.decay / part.decayFactor);
            }
            // Accumulating phase, rather than computing it from t, lets glide and vibrato change
            // pitch without jumps; muted partials advance too.
            phase[p] += 2.0 * kPi * pf / kRate;
        }
        mix_[static_cast<size_t>(at)] += v.amp * sample;
    }
}

void Sound::add(const Noise& n)
{
    Lcg random{n.seed};
    const long first = std::lround(n.start * kRate);
    const long count = std::lround(n.length * kRate);
    double stage1 = 0.0;
    double low = 0.0;
    double lowForHighPass = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The cutoff glides, so the coefficient is recomputed every sample.
        const double cutoff = n.cutoffFrom * std::pow(n.cutoffTo / n.cutoffFrom, t / n.length);
        // Two one-pole stages: 12 dB per octave above the cutoff, so a low
        // rumble carries no hiss.
        const double a = onePoleCoefficient(cutoff);
        // The filters advance before the range check, so dropped samples still shape the ones that
        // follow.
        stage1 += a * (random.next() - stage1);
        low += a * (stage1 - low);
        double sample = low;
        if (n.highPass > 0.0) {
            lowForHighPass += onePoleCoefficient(n.highPass) * (low - lowForHighPass);
            sample = low - lowForHighPass;
        }
        const long at = first + i;
        if (at < 0 || at >= static_cast<long>(mix_.size())) continue;
        mix_[static_cast<size_t>(at)] += n.amp * sample * envelope(t, n.length, n.attack, n.decay);
    }
}

std::vector<int16_t> Sound::finish(double peakDb, double fadeIn, double fadeOut) const
{
    std::vector<double> s = mix_;
    const double n = static_cast<double>(s.size());
    for (int pass = 0; pass < 2; ++pass) {
        // A second pass takes out what the fades left of the mean.
        double mean = 0.0;
        for (double x : s) mean += x;
        mean /= n;
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double tEnd = static_cast<double>(s.size() - 1 - i) / kRate;
            // The fades apply in both passes, and the second mean is taken after the first fades.
            s[i] = (s[i] - mean) * raisedCosine(t, fadeIn) * raisedCosine(tEnd, fadeOut);
        }
    }
    double peak = 0.0;
    for (double x : s) peak = std::max(peak, std::fabs(x));
    // Puts the largest magnitude at peakDb: -3 dB gives 0.708, a peak sample near 23197. An
    // all-zero mix gets gain 0 and stays silent.
    const double gain = peak > 0.0 ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const long v = std::lround(s[i] * gain * 32767.0);
        out[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
    }
    return out;
}

std::vector<uint8_t> wavBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> b;
    auto text = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    auto u32 = [&b](uint32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    auto u16 = [&b](uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    text("RIFF");
    // Counts everything after this field: 36 more header bytes plus the samples.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);          // PCM
    u16(1);          // mono
    u32(kRate);
    u32(kRate * 2);  // bytes per second
    u16(2);          // bytes per frame
    u16(16);         // bits per sample
    text("data");
    u32(dataBytes);
    // The cast keeps the two's-complement bits, written low byte first.
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return b;
}

}  // namespace synth
