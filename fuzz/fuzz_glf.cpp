// Any bytes given to the GLF decoder: no crash, no access outside the input,
// and on success one glyph per character and every texel present.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/glf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font font;
    std::vector<uint8_t> texels;
    if (decodeGlf(data, size, font, texels)) {
        const int64_t count = int64_t{font.lastChar} - font.firstChar + 1;
        const size_t texelBytes = size_t(font.textureWidth) * size_t(font.textureHeight) * 2;
        if (count < 1 || font.glyphs.size() != size_t(count) || texels.size() != texelBytes ||
            24 + 24 * font.glyphs.size() + texelBytes > size) {
            std::abort();
        }
    }
    return 0;
}
