#include "app/signals.h"

#include <signal.h>

#include <initializer_list>

#include "app/loop.h"

namespace {
void quitOnSignal(int) { requestQuit(); }  // sets a sig_atomic_t, nothing more
}  // namespace

void installSignalHandlers()
{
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
