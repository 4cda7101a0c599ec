#pragma once
// The page around the game in a browser: the touch keyboard of name entry.

// Tells the page when name entry starts or ends, so that a touch device
// brings up its on-screen keyboard; called once per frame callback.
void followTextEntry();
