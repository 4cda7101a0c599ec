#pragma once
// The platform's carrier of the daily board's requests (app/board_requests.h):
// one request at a time, off the frame. On the desktop a worker thread with
// libcurl (app/net_desktop.cpp), in a browser the page's fetch
// (app/net_web.cpp). A frame only hands a request over or picks an answer
// up; it never waits.
#include <string>

#include "app/board_requests.h"

// Starts the carrier for the server at `base` (desktop: a checked URL; a
// browser: "" for the page's own origin). False when it cannot start.
bool startNet(const std::string& base);
// Hands a request over; false while another is on its way.
bool sendNet(const NetRequest& request);
// The answer to the request handed over, once it has come.
bool takeNetAnswer(NetAnswer* answer);
// At quit: a request on its way is dropped; waits at most 100 ms.
void stopNet();
