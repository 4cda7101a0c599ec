#include "assets/tga.h"

std::unique_ptr<Texture> decodeTga(const uint8_t* data, size_t size)
{
    (void)data; (void)size;
    return nullptr;
}
