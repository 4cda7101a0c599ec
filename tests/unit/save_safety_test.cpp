// How a save gets to the disk when the directory, the filesystem or the disk
// stands in the way: the rewrite in place where only the directory refuses,
// and never where the old file could be torn.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/state.h"
#include "persist/save.h"
#include "persist/save_format.h"

namespace {

constexpr uid_t kNobody = 65534;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kOld = "an older save, which must never be torn\n";
const std::string kNew = "the new save text\nwith a second line that makes it longer\n";

// Failures the seam hands out, one call at a time.
struct Script {
    int failPwriteCall = -1;  // 0-based call that fails, -1 none
    int pwriteErrno = 0;
    int failFsyncCall = -1;
    int fsyncErrno = 0;
    int pwrites = 0;
    int fsyncs = 0;
} script;

ssize_t scriptedPwrite(int fd, const void* data, size_t size, off_t offset)
{
    if (script.pwrites++ == script.failPwriteCall) {
        errno = script.pwriteErrno;
        return -1;
    }
    return ::pwrite(fd, data, size, offset);
}

int scriptedFsync(int fd)
{
    if (script.fsyncs++ == script.failFsyncCall) {
        errno = script.fsyncErrno;
        return -1;
    }
    return ::fsync(fd);
}

const SaveDiskCalls scripted = {scriptedPwrite, scriptedFsync};

class SaveSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quarv_safety_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/hiscore.dat";
        script = Script{};
        setSaveDiskCalls(&scripted);
    }
    void TearDown() override
    {
        setSaveDiskCalls(nullptr);
        setSaveDirectory("");
        chmod(dir_.c_str(), 0700);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        resetGameState();
    }

    // Runs body in a child that has dropped to an unprivileged user (real
    // and effective unless keepRootEffective), so the directory rights are
    // real even when the tests run as root. Returns the child's exit code.
    int asNobody(const std::function<int()>& body, bool keepRootEffective = false)
    {
        if (geteuid() != 0) return -2;
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const bool dropped = setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 &&
                                 (keepRootEffective ? setreuid(kNobody, 0) == 0 : setuid(kNobody) == 0);
            std::_Exit(dropped ? body() : 99);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    }

    std::string dir_;
    std::string file_;
};

// Directory and file rights of a system-wide score directory, tried as an
// ordinary user.
TEST_F(SaveSafetyTest, UnwritableDirectoryRewritesAWritableFileInPlace)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to set up files another user cannot change";
    const struct {
        const char* name;
        mode_t dirMode;
        mode_t fileMode;  // 0: no file
        bool rootTemporary;
        bool saved;
        std::vector<std::string> after;
    } cases[] = {
        {"shared score file", 0755, 0666, false, true, {"hiscore.dat"}},
        {"sticky directory, rename refused", 01777, 0666, false, true, {"hiscore.dat"}},
        {"sticky directory, temporary of another user", 01777, 0666, true, true,
         {"hiscore.dat", "hiscore.dat.tmp"}},
        {"read-only file", 0755, 0644, false, false, {"hiscore.dat"}},
        {"read-only file in a writable directory", 01777, 0644, false, false, {"hiscore.dat"}},
        {"no file, no right to make one", 0755, 0, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
        if (c.fileMode) writeFile(file_, kOld, c.fileMode);
        if (c.rootTemporary) writeFile(file_ + ".tmp", "left by a crash", 0644);
        ASSERT_EQ(chmod(dir_.c_str(), c.dirMode), 0);

        const int code = asNobody([&] { return writeFileSafely(file_, kNew) ? 0 : 1; });
        EXPECT_EQ(code, c.saved ? 0 : 1);
        EXPECT_EQ(entries(dir_), c.after);
        if (!c.fileMode) continue;
        EXPECT_EQ(readFile(file_), c.saved ? kNew : kOld);
        struct stat info;
        ASSERT_EQ(stat(file_.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);  // still the administrator's file
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
    }
}

// A set-user-ID install: the real user may not write the file, the user the
// game runs as may. The file itself decides, not access(2).
TEST_F(SaveSafetyTest, EffectiveUserDecidesWhetherTheFileIsWritten)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to change users";
    writeFile(file_, kOld, 0644);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const int code = asNobody([&] { return writeFileSafely(file_, kNew) ? 0 : 1; }, true);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(file_), kNew);
}

// A first-run file in a directory the player cannot write: the first start
// must not leave it behind, or every start deals afresh and empties the tables.
TEST_F(SaveSafetyTest, FirstRunFileInAnUnwritableDirectoryGetsTheGameSaved)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to change users";
    writeFile(file_, "", 0666);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const int code = asNobody([&] {
        setSaveDirectory(dir_ + "/");
        std::fflush(stdout);
        loadGame();  // first run: defaults, saved, then dealt
        gameState.highScores[0][0] = {"Kept", 500};
        saveGame();
        const BlockColor next = gameState.nextColor;
        resetGameState();
        loadGame();
        std::fflush(stdout);
        const bool resumed = gameState.nextColor == next && gameState.nextColor != 0 &&
                             gameState.highScores[0][0].name == "Kept";
        return resumed ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    const std::string saved = readFile(file_);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), kSaveFileLines);
}

// Failures the disk reports part way: which ones may end in a rewrite in
// place, and which must leave the old file whole.
TEST_F(SaveSafetyTest, DiskFailuresDecideBetweenTheRewriteAndNothing)
{
    const struct {
        const char* name;
        int failPwrite;
        int pwriteErrno;
        int failFsync;
        int fsyncErrno;
        bool saved;
    } cases[] = {
        {"full disk", 0, ENOSPC, -1, 0, false},
        {"quota", 0, EDQUOT, -1, 0, false},
        {"size limit", 0, EFBIG, -1, 0, false},
        {"input/output error", 0, EIO, -1, 0, false},
        {"sync failed", -1, 0, 0, EIO, false},
        {"sync refused for lack of space", -1, 0, 0, ENOSPC, false},
        {"sync unsupported (EINVAL)", -1, 0, 0, EINVAL, true},
        {"sync unsupported (ENOTSUP)", -1, 0, 0, ENOTSUP, true},
        {"everything works", -1, 0, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file_, kOld, 0600);
        script = Script{};
        script.failPwriteCall = c.failPwrite;
        script.pwriteErrno = c.pwriteErrno;
        script.failFsyncCall = c.failFsync;
        script.fsyncErrno = c.fsyncErrno;
        EXPECT_EQ(writeFileSafely(file_, kNew), c.saved);
        // A rewrite in place after a refusal would succeed here (only one
        // call fails), so an old file still whole proves none was tried.
        EXPECT_EQ(readFile(file_), c.saved ? kNew : kOld);
        EXPECT_EQ(entries(dir_), std::vector<std::string>{"hiscore.dat"});
    }
}

// The rewrite in place itself: a shorter text leaves no tail of the old one,
// and a failure of the sync it asks for is reported.
TEST_F(SaveSafetyTest, RewriteInPlaceCutsTheOldTailAndReportsItsOwnFailures)
{
    ASSERT_EQ(mkdir((file_ + ".tmp").c_str(), 0755), 0);  // forces the rewrite
    writeFile(file_, kNew + kNew, 0600);
    EXPECT_TRUE(writeFileSafely(file_, kOld));
    EXPECT_EQ(readFile(file_), kOld);

    script = Script{};
    script.failFsyncCall = 0;
    script.fsyncErrno = EIO;
    EXPECT_FALSE(writeFileSafely(file_, kNew));

    script = Script{};
    script.failFsyncCall = 0;
    script.fsyncErrno = EINVAL;
    EXPECT_TRUE(writeFileSafely(file_, kNew));
    EXPECT_EQ(readFile(file_), kNew);
}

// A real full disk: a small tmpfs filled to the brim, where the old file
// fits but a second copy does not.
TEST_F(SaveSafetyTest, FullFilesystemKeepsTheOldFileWhole)
{
    setSaveDiskCalls(nullptr);
    const std::string mountPoint = dir_ + "/small";
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
    const std::string command = "mount -t tmpfs -o size=16k tmpfs " + mountPoint + " 2>/dev/null";
    if (geteuid() != 0 || std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string file = mountPoint + "/hiscore.dat";
    const std::string old(6000, 'o');
    writeFile(file, old, 0600);
    writeFile(mountPoint + "/filler", std::string(8192, 'f'), 0600);
    const std::string text(6000, 'n');
    const bool saved = writeFileSafely(file, text);
    const std::string after = readFile(file);
    const std::vector<std::string> names = entries(mountPoint);
    std::system(("umount " + mountPoint).c_str());
    EXPECT_FALSE(saved);
    EXPECT_EQ(after, old);
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "hiscore.dat"}));
}

}  // namespace
