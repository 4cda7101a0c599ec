#include <SDL.h>

#include "app/share.h"

bool copyToClipboard(const std::string& text, std::string& why)
{
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    why = "NO CLIPBOARD";
    return false;
}
