// The desktop's checkpoint writer: one thread that writes the newest text.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "app/checkpoint_writer.h"
#include "persist/save.h"

namespace {
// One writer thread takes the newest checkpoint text and writes it; the
// frame thread only builds the text and hands it over. Only the newest text
// matters, so one waiting at a time is enough. The frame thread never waits
// for the lock: when the writer holds it, the text is carried to the next
// frame.
struct Writer {
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    bool running = false;
    bool stopping = false;
    bool hasPending = false;
    std::string pending;
    // Set by the writer when a write failed, so the same text is tried again.
    std::atomic<bool> failed{false};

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
            if (!writeSaveFile(text)) failed = true;
            held.lock();
        }
    }
};

// Never destroyed: a writer still running at exit must not take the process
// down with it (saveAtQuit stops it in the normal course).
Writer& writer = *new Writer;
// Frame thread only: the newest text handed over, and one still to hand.
std::string lastHanded;
std::string carried;

bool tryHandOver(std::string& text)
{
    std::unique_lock<std::mutex> held(writer.lock, std::try_to_lock);
    if (!held.owns_lock()) return false;
    writer.pending = std::move(text);
    writer.hasPending = true;
    held.unlock();
    writer.wake.notify_one();
    return true;
}
}  // namespace

void startCheckpointWriter()
{
    if (writer.running) return;
    writer.stopping = false;
    writer.hasPending = false;
    try {
        writer.thread = std::thread([] { writer.run(); });
        writer.running = true;
    } catch (const std::system_error&) {
        // No thread to be had: checkpoints are written on the spot.
    }
}


void handCarriedCheckpoint()
{
    if (!carried.empty() && tryHandOver(carried)) carried.clear();
}

void handCheckpointOver(std::string text)
{
    if (writer.failed.exchange(false)) lastHanded.clear();
    if (text == lastHanded) return;
    lastHanded = text;
    if (!writer.running) {
        // A failed checkpoint is silent; the save at quit reports.
        if (!writeSaveFile(text)) lastHanded.clear();
        return;
    }
    carried = std::move(text);
    handCarriedCheckpoint();
}

void stopCheckpointWriter()
{
    carried.clear();  // the save at quit supersedes it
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

void forgetCheckpointsWritten()
{
    lastHanded.clear();
    carried.clear();
    writer.failed = false;
}
