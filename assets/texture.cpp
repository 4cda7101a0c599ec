/*
 * GL-free Texture helpers: a run-wide upload counter and the hand-over of a block picture's
 * pixels.
 */
#include "assets/texture.h"

#include <cstddef>
#include <utility>

uint32_t nextUploadNumber()
{
    static uint32_t uploads = 0;
    return ++uploads;
}

std::vector<uint8_t> takeBlockPixels(Texture& picture)
{
    constexpr std::size_t kSide = 64;
    const std::size_t size = kSide * kSide * 4;
    if (picture.components != 4 || picture.width != kSide || picture.height != kSide || picture.pixels.size() < size) {
        return {};
    }
    std::vector<uint8_t> pixels = std::move(picture.pixels);
    pixels.resize(size);
    // A moved-from vector's contents are unspecified; clearing makes the picture surely empty.
    picture.pixels.clear();
    return pixels;
}
