#include "app/signals.h"

#include <signal.h>

#include <initializer_list>

#include "app/loop.h"

namespace {
volatile sig_atomic_t signalled = 0;

// The first signal asks for the save and the quit; a second one means the
// player will not wait for them (a save stuck on a hung disk, say).
void quitOnSignal(int number)
{
    if (signalled) {
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    signalled = 1;
    requestQuit();  // sets a sig_atomic_t, nothing more
}
}  // namespace

void installSignalHandlers()
{
    signalled = 0;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);

    struct sigaction quit = {};
    quit.sa_handler = quitOnSignal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &quit, nullptr);
}
