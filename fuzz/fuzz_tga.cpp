// Any bytes given to the TGA decoder: no crash, no access outside the input
// or the pixel buffer, and a picture of exactly the announced size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assets/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Headers announcing millions of pixels are valid but only slow the
    // search down; the size limit itself is checked before any allocation.
    if (size >= 16) {
        const size_t width = data[12] | (data[13] << 8);
        const size_t height = data[14] | (data[15] << 8);
        if (width <= kTgaMaxSide && height <= kTgaMaxSide && width * height > (1u << 20)) return 0;
    }
    auto texture = decodeTga(data, size);
    if (texture) {
        const size_t expected = size_t{texture->width} * texture->height * texture->components;
        if (texture->pixels.size() != expected || texture->byteSize != static_cast<int32_t>(expected)) {
            std::abort();
        }
    }
    return 0;
}
