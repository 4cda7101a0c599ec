/*
 * Shares on the desktop by copying the line to SDL's clipboard.
 */
#include <SDL.h>

#include "app/share.h"

std::string shareText(const std::string& line)
{
    if (SDL_SetClipboardText(line.c_str()) == 0) return "COPIED TO THE CLIPBOARD";
    return "NOT COPIED: NO CLIPBOARD";
}
