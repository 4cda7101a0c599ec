#include "assets/glf.h"

bool loadFont(Font& font, const char* path, uint32_t textureName)
{
    (void)font; (void)path; (void)textureName;
    return false;
}
