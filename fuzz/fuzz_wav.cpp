// Any bytes given to the WAV decoder: no crash, no access outside the input,
// and on success a sample count that fits in what was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assets/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WavSound sound;
    std::string why;
    if (decodeWav(data, size, &sound, &why)) {
        if (sound.samples.empty() || sound.samples.size() * 2 > size) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
