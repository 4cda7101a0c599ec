// Termination signals: the first asks the loop to save and quit, a second
// one ends the process even while that save is stuck.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/loop.h"
#include "app/signals.h"
#include "midend/daily_play.h"
#include "persist/save.h"
#include "tests/support/test_quarv.h"

namespace {

// Write end of the pipe that the child's hanging fsync reports on; it is set only inside the
// forked child.
int stuckPipe = -1;

// A disk that never finishes syncing: says so once, then hangs.
int hangingFsync(int)
{
    // Sends one byte so the parent knows the save reached its sync, exits with 3 if that write
    // fails, then sleeps in pause forever so the save never returns.
    const char ready = 'r';
    if (write(stuckPipe, &ready, 1) != 1) std::_Exit(3);
    for (;;) pause();
}
ssize_t plainPwrite(int fd, const void* data, size_t size, off_t offset) { return pwrite(fd, data, size, offset); }
// Real pwrite paired with the hanging sync, so only the sync step of the save stalls.
const SaveDiskCalls hanging = {plainPwrite, hangingFsync};

TEST(Signals, SecondSignalEndsAStuckQuitSave)
{
    char pattern[] = "/tmp/quarv_signals_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Flushed before fork so the child does not also hold a copy of pending test output.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            stuckPipe = ready[1];
            cancelQuit();
            installSignalHandlers();
            raise(number);
            if (!quitRequested()) std::_Exit(4);  // the first one only asks
            setSaveDirectory(std::string(pattern) + "/");
            setSaveDiskCalls(&hanging);
            TestQuarv q;
            saveGame(q.m.game, regularRules(q.m));
            std::_Exit(0);
        }
        // Closing the parent's write end lets the read below return 0 instead of blocking if the
        // child exits before it reaches the sync.
        close(ready[1]);
        char got = 0;
        ASSERT_EQ(read(ready[0], &got, 1), 1) << "the save never reached the disk";
        close(ready[0]);
        ASSERT_EQ(kill(child, number), 0);
        int status = 0;
        // Polls up to 100 times at 50 ms, about 5 s, for the child to end after the second signal.
        for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(50000);
        // A child that is still running is killed and reaped so the loop does not leave it behind.
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the second signal did not end the process";
        }
        // Passing needs death by that same signal; exit codes 0, 3 or 4 all fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
    }
    std::system((std::string("rm -rf ") + pattern).c_str());
}

}  // namespace
