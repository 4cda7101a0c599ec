#pragma once
// The daily board on either platform: which server (if any), the player's
// choices from settings.txt, and once per frame the request due handed to
// the carrier (app/net.h) and an answer taken in. Nothing here waits.
#include <cstdint>
#include <string>

#include "midend/midend.h"

// `quarv --server URL` (desktop): used for this run in place of settings.txt's.
void setServerFromCommandLine(const std::string& url);

// Desktop: the server from the command line or settings.txt (or the one
// last seen, while a result waits for it). A browser: the page's own origin
// when the page carries the score server's mark. Reads the player's
// choices. Says on stderr why a server given is not used.
void startDailyBoard(Midend& m);

// Once per frame: the answer come in, then the next request due. The day
// shown is the daily page's, 0 on other screens. Returns what the platform
// must do after it.
Effects stepDailyBoard(Midend& m, Now now, int32_t shownDay);

// settings.txt's posting choice and name as the board client holds them,
// and the server once it has answered.
void writeBoardChoices(const Midend& m);

// At quit, after the last frame.
void stopDailyBoard();
