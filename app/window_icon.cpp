#include "app/window_icon.h"

#ifdef QUARV_HAS_WINDOW_ICON
#include "window_icon.inc"

void setWindowIcon(SDL_Window* window)
{
    // The table is bytes R, G, B, A in memory order whatever the machine.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(kWindowIcon), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // a missing icon is no reason to stop
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
#else
void setWindowIcon(SDL_Window*) {}
#endif
