#include "assets/tga.h"

std::unique_ptr<Texture> loadTga(const char* path)
{
    (void)path;
    return nullptr;
}
