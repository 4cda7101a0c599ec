#include "assets/texture.h"

uint32_t nextUploadNumber()
{
    static uint32_t uploads = 0;
    return ++uploads;
}
