#pragma once
// Share on the daily page: the shown day's line to the player's clipboard
// (or a phone's share sheet), and a notice that says what happened.
#include <string>

#include "midend/midend.h"
#include "render/presentation.h"

// Hands the line on, each platform its own way (app/share_desktop.cpp,
// app/share_web.cpp). Returns the notice to show now, in capitals: that it
// was copied, or why not; "" when the platform shows the notice itself
// once it knows (a browser's clipboard answers later).
std::string shareText(const std::string& line);

// Shares the line of the day the daily page shows and shows the notice.
void shareShownDay(const Midend& m, Presentation& p);

// Shows a notice about sharing for a while.
void showShareNotice(Presentation& p, const std::string& notice);
