// soundgen OUTDIR
//
// Synthesizes every sound effect of the game into OUTDIR as WAV files:
// mono, 22,050 Hz, 16-bit. Sines, filtered noise and envelopes only.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

using namespace synth;

namespace {
// Equal-tempered pitch, semitones from A4.
double note(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }
constexpr int C5 = 3, E5 = 7, G5 = 10, C6 = 15, E6 = 19, G6 = 22;
constexpr int C4 = -9, Eb4 = -6, G4 = -2, C3 = -21;

Voice bell(double start, int pitch, double length, double decay, double amp)
{
    Voice v;
    v.start = start;
    v.length = length;
    v.freqFrom = v.freqTo = note(pitch);
    v.amp = amp;
    v.attack = 0.002;
    v.decay = decay;
    v.timbre = Timbre::Bell;
    return v;
}

Noise sparkle(double start, double length, double decay, double amp, uint32_t seed)
{
    Noise n;
    n.start = start;
    n.length = length;
    n.amp = amp;
    n.attack = 0.01;
    n.decay = decay;
    n.cutoffFrom = n.cutoffTo = 9000.0;
    n.highPass = 4500.0;
    n.seed = seed;
    return n;
}

std::vector<int16_t> shot()
{
    Sound s(0.10);
    Voice v;
    v.length = 0.09;
    v.freqFrom = 520.0;
    v.freqTo = 880.0;
    v.amp = 0.8;
    v.decay = 0.05;
    s.add(v);
    Noise click;
    click.length = 0.02;
    click.decay = 0.008;
    click.cutoffFrom = click.cutoffTo = 6000.0;
    click.highPass = 1500.0;
    click.amp = 0.9;
    s.add(click);
    return s.finish(-3.0, 0.002, 0.01);
}

// The lane starts to move: a low shove under a rising whoosh.
std::vector<int16_t> push()
{
    Sound s(0.24);
    Noise whoosh;
    whoosh.length = 0.22;
    whoosh.amp = 1.0;
    whoosh.attack = 0.03;
    whoosh.decay = 0.12;
    whoosh.cutoffFrom = 300.0;
    whoosh.cutoffTo = 1200.0;
    whoosh.seed = 7;
    s.add(whoosh);
    Voice shove;
    shove.length = 0.2;
    shove.freqFrom = 90.0;
    shove.freqTo = 70.0;
    shove.amp = 0.6;
    shove.attack = 0.01;
    shove.decay = 0.1;
    shove.timbre = Timbre::Warm;
    s.add(shove);
    return s.finish(-3.0, 0.005, 0.01);
}

// The blocks come to rest: a soft wooden knock.
std::vector<int16_t> settle()
{
    Sound s(0.13);
    Voice knock;
    knock.length = 0.12;
    knock.freqFrom = 160.0;
    knock.freqTo = 120.0;
    knock.amp = 1.0;
    knock.decay = 0.04;
    s.add(knock);
    Noise tap;
    tap.length = 0.03;
    tap.decay = 0.01;
    tap.cutoffFrom = tap.cutoffTo = 2500.0;
    tap.amp = 0.8;
    tap.seed = 11;
    s.add(tap);
    return s.finish(-4.0, 0.002, 0.01);
}

// Clears, from one small group to a combo of big shapes: each step adds
// notes, length, a low body and a bright shimmer.
std::vector<int16_t> clear1()
{
    Sound s(0.36);
    s.add(bell(0.0, C6 - 3, 0.35, 0.12, 0.8));
    Voice over = bell(0.0, E6 + 2, 0.25, 0.08, 0.3);
    over.timbre = Timbre::Sine;
    s.add(over);
    return s.finish(-2.0, 0.002, 0.01);
}

std::vector<int16_t> clear2()
{
    Sound s(0.48);
    s.add(bell(0.0, C6, 0.4, 0.15, 0.7));
    s.add(bell(0.06, E6, 0.4, 0.15, 0.7));
    return s.finish(-1.5, 0.002, 0.01);
}

std::vector<int16_t> clear3()
{
    Sound s(0.72);
    const int notes[] = {C5, E5, G5, C6};
    for (int k = 0; k < 4; ++k) s.add(bell(0.05 * k, notes[k], 0.5, 0.2, 0.6));
    s.add(sparkle(0.05, 0.6, 0.15, 0.4, 23));
    return s.finish(-1.2, 0.002, 0.01);
}

std::vector<int16_t> clear4()
{
    Sound s(1.05);
    Voice boom;
    boom.length = 0.5;
    boom.freqFrom = 110.0;
    boom.freqTo = 55.0;
    boom.amp = 0.9;
    boom.attack = 0.004;
    boom.decay = 0.18;
    s.add(boom);
    const int notes[] = {C5, E5, G5, C6, E6, G6};
    for (int k = 0; k < 6; ++k) s.add(bell(0.04 * k, notes[k], 0.7, 0.3, 0.45));
    for (int pitch : {C5, G5}) {
        Voice pad = bell(0.0, pitch, 0.95, 0.4, 0.3);
        pad.timbre = Timbre::Warm;
        pad.attack = 0.02;
        s.add(pad);
    }
    s.add(sparkle(0.1, 0.9, 0.3, 0.45, 29));
    return s.finish(-1.1, 0.002, 0.015);
}

// A shot that cleared nothing: a dull falling bonk.
std::vector<int16_t> miss()
{
    Sound s(0.23);
    Voice v;
    v.length = 0.22;
    v.freqFrom = 260.0;
    v.freqTo = 190.0;
    v.amp = 0.8;
    v.decay = 0.09;
    v.timbre = Timbre::Warm;
    s.add(v);
    return s.finish(-5.0, 0.002, 0.01);
}

// A miss that costs points: two hollow, slightly detuned buzzes that beat.
std::vector<int16_t> missCost()
{
    Sound s(0.36);
    for (double detune : {1.0, 1.06}) {
        Voice v;
        v.length = 0.35;
        v.freqFrom = 200.0 * detune;
        v.freqTo = 130.0 * detune;
        v.amp = detune > 1.0 ? 0.6 : 0.8;
        v.decay = 0.15;
        v.timbre = Timbre::Reed;
        s.add(v);
    }
    Noise grit;
    grit.length = 0.1;
    grit.decay = 0.04;
    grit.cutoffFrom = grit.cutoffTo = 1500.0;
    grit.amp = 0.6;
    grit.seed = 5;
    s.add(grit);
    return s.finish(-2.0, 0.002, 0.01);
}

// A block pushed off the board: a short falling whistle, kept soft, as a
// shot into a full lane always pushes one off.
std::vector<int16_t> fall()
{
    Sound s(0.32);
    Voice v;
    v.length = 0.3;
    v.freqFrom = 900.0;
    v.freqTo = 180.0;
    v.amp = 0.7;
    v.attack = 0.005;
    v.decay = 0.3;
    v.vibrato = 0.02;
    s.add(v);
    return s.finish(-8.0, 0.003, 0.01);
}

std::vector<int16_t> gameOver()
{
    Sound s(1.55);
    const int notes[] = {G4, Eb4, C4};
    const double lengths[] = {0.35, 0.35, 0.9};
    const double decays[] = {0.25, 0.25, 0.5};
    for (int k = 0; k < 3; ++k) {
        Voice v = bell(0.3 * k, notes[k], lengths[k], decays[k], 0.7);
        v.timbre = Timbre::Warm;
        v.attack = 0.01;
        v.vibrato = 0.004;
        s.add(v);
    }
    Voice low = bell(0.6, C3, 0.9, 0.5, 0.5);
    low.timbre = Timbre::Sine;
    low.attack = 0.02;
    s.add(low);
    return s.finish(-1.5, 0.002, 0.02);
}

std::vector<int16_t> complete()
{
    Sound s(1.6);
    const int notes[] = {C5, E5, G5, C6};
    for (int k = 0; k < 4; ++k) s.add(bell(0.12 * k, notes[k], 0.3, 0.15, 0.5));
    for (int pitch : notes) {
        Voice chord = bell(0.48, pitch, 1.1, 0.5, 0.3);
        chord.timbre = Timbre::Warm;
        chord.attack = 0.015;
        chord.vibrato = 0.003;
        s.add(chord);
    }
    s.add(sparkle(0.48, 1.0, 0.35, 0.35, 31));
    return s.finish(-1.2, 0.002, 0.02);
}

// A new best score: a quick rising run and a ringing top note.
std::vector<int16_t> best()
{
    Sound s(1.0);
    const int notes[] = {G5, C6, E6, G6};
    for (int k = 0; k < 4; ++k) s.add(bell(0.08 * k, notes[k], k == 3 ? 0.75 : 0.2, k == 3 ? 0.3 : 0.1, 0.6));
    s.add(sparkle(0.24, 0.7, 0.25, 0.3, 37));
    return s.finish(-1.5, 0.002, 0.02);
}

// One second of a TIMED game's last five: a short wooden tick.
std::vector<int16_t> tick()
{
    Sound s(0.045);
    Voice v;
    v.length = 0.04;
    v.freqFrom = v.freqTo = 1600.0;
    v.decay = 0.012;
    v.amp = 0.8;
    s.add(v);
    Voice body = bell(0.0, 0, 0.04, 0.01, 0.4);
    body.freqFrom = body.freqTo = 1100.0;
    s.add(body);
    return s.finish(-4.0, 0.001, 0.005);
}

// A tap on a menu row, an arrow or a button.
std::vector<int16_t> tap()
{
    Sound s(0.04);
    Voice v;
    v.length = 0.035;
    v.freqFrom = 1250.0;
    v.freqTo = 1150.0;
    v.decay = 0.012;
    v.amp = 1.0;
    s.add(v);
    return s.finish(-8.0, 0.001, 0.005);
}

// A help page turning: a short papery swish.
std::vector<int16_t> page()
{
    Sound s(0.15);
    Noise swish;
    swish.length = 0.14;
    swish.amp = 1.0;
    swish.attack = 0.03;
    swish.decay = 0.05;
    swish.cutoffFrom = 3000.0;
    swish.cutoffTo = 1500.0;
    swish.highPass = 600.0;
    swish.seed = 13;
    s.add(swish);
    return s.finish(-8.0, 0.005, 0.01);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);

    const std::vector<std::pair<const char*, std::function<std::vector<int16_t>()>>> effects = {
        {"shot", shot},     {"push", push},         {"settle", settle},     {"clear1", clear1},
        {"clear2", clear2}, {"clear3", clear3},     {"clear4", clear4},     {"miss", miss},
        {"misscost", missCost}, {"fall", fall},     {"gameover", gameOver}, {"complete", complete},
        {"best", best},     {"tick", tick},         {"tap", tap},           {"page", page},
    };
    for (const auto& [name, make] : effects) {
        const std::vector<uint8_t> bytes = wavBytes(make());
        const std::string path = out + "/" + name + ".wav";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            if (f) std::fclose(f);
            return 1;
        }
        if (std::fclose(f) != 0) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
