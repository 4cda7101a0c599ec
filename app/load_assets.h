#pragma once
// The GL state and every picture and font, once the GL context exists
// (app/startup.cpp runs it between the save and the fixed tables). Tests of
// the real artwork call it on their own context. The block pictures' pixels
// go into `game`, whose bursts are made of them.
#include <string>

#include "game/state.h"
#include "render/presentation.h"

void loadAssets(GameState& game, Presentation& p);

// The help pages are large and seldom read: start-up only checks their
// files (printing the usual messages); the page about to be shown is
// uploaded then, and the one shown before it is released, so one page at
// a time takes memory. Needs the GL context.
void showHelpPage(Presentation& p, int index);
// Looks at the help pages' files again, as start-up does: each one found
// and readable can be shown, the others print their message.
void checkHelpPages(Presentation& p);
// For a page whose help pages arrive after the first frame: start-up leaves
// them alone (no page shows, none is reported missing) until checkHelpPages
// runs once they are in.
void leaveHelpPagesForLater();
// Releases the uploaded help page and forgets the files: no page shows
// until loadAssets looks at them again.
void releaseHelpPages(Presentation& p);

#include <string>
// Where the pictures and fonts are read from: "" for the working directory
// (the default), else a path ending in '/'. Set before loadAssets.
void setDataDirectory(const std::string& dir);
const std::string& dataDirectory();
