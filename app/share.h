#pragma once
// Share on the daily page: today's line onto the clipboard, and a notice
// that says what happened.
#include <string>

// Puts the text on the system clipboard; false with `why` (shown to the
// player, in capitals) when it could not. Each platform its own way:
// app/share_desktop.cpp, app/share_web.cpp.
bool copyToClipboard(const std::string& text, std::string& why);

// Copies today's share line and shows the notice.
void shareToday();
