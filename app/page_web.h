#pragma once
// The page around the game in a browser: the touch keyboard of name entry,
// and the line the page shares from the daily page.
#include "midend/midend.h"

// Tells the page when name entry starts or ends, so that a touch device
// brings up its on-screen keyboard; called once per frame callback.
void followTextEntry(const Midend& m);

// Keeps the line the page's Share listener copies (app/web/share.js) that
// of the day the daily page shows, as it stands; "" off that page. Called
// once per frame callback; the line is made only when it could change.
void prepareShareLine(const Midend& m);
