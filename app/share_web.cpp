#include "app/share.h"

// A page may only write the clipboard inside the player's own gesture,
// which SDL hands on a frame later; until the page shares by itself, say so
// rather than claim a copy.
bool copyToClipboard(const std::string&, std::string& why)
{
    why = "NOT IN THE BROWSER YET";
    return false;
}
