/*
 * Decodes a RIFF WAVE file into 16-bit samples by walking its chunks in order: a "fmt " chunk must
 * announce PCM mono 22,050 Hz 16-bit, and the first "data" chunk after it is copied out and ends
 * the walk. Every refusal returns false through refuse, with samples left empty.
 */
#include "assets/wav.h"

namespace {
// The top byte is widened first so shifting it by 24 cannot overflow a signed int.
uint32_t u32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool refuse(std::string* why, const char* reason)
{
    if (why) *why = reason;
    return false;
}
}  // namespace

bool decodeWav(const uint8_t* data, size_t size, WavSound* out, std::string* why)
{
    out->samples.clear();
    if (size < 12 || u32At(data) != 0x46464952u /* RIFF */ || u32At(data + 8) != 0x45564157u /* WAVE */) {
        return refuse(why, "not a WAV file");
    }
    bool haveFormat = false;
    size_t at = 12;
    while (size - at >= 8) {
        const uint32_t id = u32At(data + at);
        const size_t length = u32At(data + at + 4);
        at += 8;
        // Compared against what is left rather than at + length, so a huge length cannot wrap.
        if (length > size - at) return refuse(why, "cut short");
        const uint8_t* body = data + at;
        if (id == 0x20746d66u /* "fmt " */) {
            if (length < 16) return refuse(why, "damaged format chunk");
            const uint16_t format = u16At(body);
            const uint16_t channels = u16At(body + 2);
            const uint32_t rate = u32At(body + 4);
            const uint16_t frameBytes = u16At(body + 12);
            const uint16_t bits = u16At(body + 14);
            if (format != 1 || channels != 1 || rate != kWavRate || frameBytes != 2 || bits != 16) {
                return refuse(why, "not PCM mono 22050 Hz 16-bit");
            }
            haveFormat = true;
        } else if (id == 0x61746164u /* "data" */) {
            if (!haveFormat) return refuse(why, "no format before the samples");
            if (length % 2 != 0) return refuse(why, "cut short");
            if (length == 0) return refuse(why, "no samples");
            out->samples.resize(length / 2);
            for (size_t i = 0; i < out->samples.size(); ++i) {
                // Reinterpreted as signed: bytes FF FF give -1.
                out->samples[i] = static_cast<int16_t>(u16At(body + 2 * i));
            }
            return true;
        }
        // Chunks are padded to an even length.
        at += length + (length & 1);
        // Only a missing pad byte after a final odd-length chunk gets here; stopping keeps size -
        // at from wrapping.
        if (at > size) break;
    }
    return refuse(why, haveFormat ? "no samples" : "no format chunk");
}
