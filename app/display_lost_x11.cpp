// Desktop only: SDL reaches X11 through Xlib, whose handler of a lost
// connection is the one place that still runs before the process ends.
#include "app/display_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace {
void (*saveBeforeLeaving)() = nullptr;

// Called from inside the Xlib call that found the connection gone; Xlib
// ends the process if it returns, so it never does.
int saveAndLeave(Display*)
{
    static bool saving = false;
    if (!saving && saveBeforeLeaving) {  // a save that itself lost the display does not start over
        saving = true;
        std::fprintf(stderr, "Quarv: the connection to the display was lost; saving the game and quitting\n");
        saveBeforeLeaving();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Not exit(): nothing of SDL's or GL's may run again against a dead display.
    ::_exit(1);
}
}  // namespace

void saveWhenDisplayIsLost(void (*save)())
{
    saveBeforeLeaving = save;
    XSetIOErrorHandler(saveAndLeave);
}
