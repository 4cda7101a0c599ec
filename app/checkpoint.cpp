#include "app/checkpoint.h"

#include <string>
#include <utility>

#include "game/events.h"
#include "game/state.h"
#include "persist/save.h"
#include "persist/save_format.h"

#ifndef __EMSCRIPTEN__
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#endif

namespace {
int lastScreen = -1;

#ifdef __EMSCRIPTEN__
// No threads: the checkpoint is written where it is taken.
std::string lastWritten;

void handOff(std::string text)
{
    if (text == lastWritten) return;
    // A failed checkpoint is silent; the save at quit reports.
    if (writeSaveFile(text)) lastWritten = std::move(text);
}

void startWriter() {}
void stopWriter() {}
void forgetWritten() { lastWritten.clear(); }
#else
// One writer thread takes the newest checkpoint text and writes it; the
// frame thread only builds the text and hands it over. Only the newest text
// matters, so one waiting at a time is enough.
struct Writer {
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    bool running = false;
    bool stopping = false;
    bool hasPending = false;
    std::string pending;
    // The newest text handed over that has not failed: equal text is not
    // handed over again. A failed write clears it, so the next safe point
    // tries again.
    std::string lastHanded;

    void run()
    {
        // Termination signals belong to the frame thread.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);

        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake.wait(held, [this] { return hasPending || stopping; });
            if (stopping) break;
            std::string text = std::move(pending);
            hasPending = false;
            held.unlock();
            const bool ok = writeSaveFile(text);
            held.lock();
            if (!ok && lastHanded == text) lastHanded.clear();
        }
    }
};

// Never destroyed: a writer still running at exit must not take the process
// down with it (saveAtQuit stops it in the normal course).
Writer& writer = *new Writer;

bool startWriter()
{
    if (writer.running) return true;
    std::lock_guard<std::mutex> held(writer.lock);
    writer.stopping = false;
    writer.hasPending = false;
    try {
        writer.thread = std::thread([] { writer.run(); });
    } catch (const std::system_error&) {
        return false;  // no thread to be had: write on the spot instead
    }
    writer.running = true;
    return true;
}

void handOff(std::string text)
{
    if (!writer.running && !startWriter()) {
        std::lock_guard<std::mutex> held(writer.lock);
        if (text == writer.lastHanded) return;
        if (writeSaveFile(text)) writer.lastHanded = std::move(text);
        return;
    }
    {
        std::lock_guard<std::mutex> held(writer.lock);
        if (text == writer.lastHanded) return;
        writer.lastHanded = text;
        writer.pending = std::move(text);
        writer.hasPending = true;
    }
    writer.wake.notify_one();
}

void stopWriter()
{
    if (!writer.running) return;
    {
        std::lock_guard<std::mutex> held(writer.lock);
        writer.stopping = true;
        writer.hasPending = false;
        writer.pending.clear();
    }
    writer.wake.notify_one();
    writer.thread.join();
    writer.running = false;
}

void forgetWritten()
{
    std::lock_guard<std::mutex> held(writer.lock);
    writer.lastHanded.clear();
}
#endif
}  // namespace

void resetCheckpoints()
{
    lastScreen = gameState.screen;
    forgetWritten();
    startWriter();
}

void checkpointAfterFrame()
{
    const GameState& gs = gameState;
    const bool screenChanged = gs.screen != lastScreen;
    lastScreen = gs.screen;
    if (!screenChanged && gameEvents.shotsResolved == 0) return;
    if (gs.shotActive != 0 || gs.busy != 0) return;  // never in the middle of a shot
    handOff(writeSaveText());
}

void finishCheckpoints() { stopWriter(); }

void saveAtQuit()
{
    finishCheckpoints();
    saveGame();
}
