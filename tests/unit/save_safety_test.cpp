// How a save gets to the disk when the directory, the filesystem or the disk
// stands in the way: the rewrite in place where only the directory refuses,
// and never where the old file could be torn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/board.h"
#include "midend/interface.h"
#include "game/state.h"
#include "persist/save.h"
#include "persist/save_format.h"
#include "persist/save_lock.h"
#include "persist/settings.h"
#include "midend/daily_play.h"
#include "tests/support/test_quarv.h"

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
    int laterFsyncErrno = 0;  // nonzero: every later call fails with it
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
    const int call = script.fsyncs++;
    if (call == script.failFsyncCall || (script.laterFsyncErrno && call > script.failFsyncCall &&
                                         script.failFsyncCall >= 0)) {
        errno = call == script.failFsyncCall ? script.fsyncErrno : script.laterFsyncErrno;
        return -1;
    }
    return ::fsync(fd);
}

const SaveDiskCalls scripted = {scriptedPwrite, scriptedFsync};

// Drops this (forked) process to the unprivileged user: real and effective,
// or real only when keepRootEffective (a set-user-ID install).
bool becomeNobody(bool keepRootEffective = false)
{
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 &&
           (keepRootEffective ? setreuid(kNobody, 0) == 0 : setuid(kNobody) == 0);
}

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
        // As in the game once it holds the save's lock: the rewrite in place
        // is allowed.
        setSaveGuard(SaveGuard::Locked);
    }
    void TearDown() override
    {
        unlockSave();
        setSaveDiskCalls(nullptr);
        setSaveDirectory("");
        chmod(dir_.c_str(), 0700);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A new start of the game: a fresh midend, built on the heap and moved
    // into the test's.
    void startAfresh() { m = std::move(*std::make_unique<Midend>()); }

    std::string saveText() const { return writeSaveText(m.game, regularRules(m)); }

    // Runs body in a child that has dropped to an unprivileged user (real
    // and effective unless keepRootEffective), so the directory rights are
    // real even when the tests run as root. Returns the child's exit code.
    int asNobody(const std::function<int()>& body, bool keepRootEffective = false)
    {
        if (geteuid() != 0) return -2;
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) std::_Exit(becomeNobody(keepRootEffective) ? body() : 99);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    }

    TestQuarv q;
    Midend& m = q.m;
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
        loadGame(m.game);  // first run: defaults, saved, then dealt
        m.game.highScores[0][0] = {"Kept", 500};
        saveGame(m.game, regularRules(m));
        const BlockColor next = m.game.nextColor;
        startAfresh();
        loadGame(m.game);
        std::fflush(stdout);
        const bool resumed = m.game.nextColor == next && m.game.nextColor != 0 &&
                             m.game.highScores[0][0].name == "Kept";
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

// The rewrite in place itself (a filesystem that cannot sync sends the
// save there): a shorter text leaves no tail of the old one, and a failure
// of the sync it asks for is reported.
TEST_F(SaveSafetyTest, RewriteInPlaceCutsTheOldTailAndReportsItsOwnFailures)
{
    writeFile(file_, kNew + kNew, 0600);
    script = Script{};
    script.failFsyncCall = 0;
    script.fsyncErrno = EINVAL;
    EXPECT_TRUE(writeFileSafely(file_, kOld));
    EXPECT_EQ(readFile(file_), kOld);
    EXPECT_EQ(script.fsyncs, 2);  // the temporary's, then the file's own

    script = Script{};
    script.failFsyncCall = 0;
    script.fsyncErrno = EINVAL;
    script.laterFsyncErrno = EIO;
    EXPECT_FALSE(writeFileSafely(file_, kNew));
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"hiscore.dat"});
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

// Saves that cannot be read are never written over: start-up finishes on
// the first-run defaults in memory, and every later save of that run fails.
TEST_F(SaveSafetyTest, UnreadableSaveIsNeverWrittenOver)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool needsNobody;  // root reads a mode-000 file
    } cases[] = {
        {"no rights", [](const std::string& f) { writeFile(f, kOld, 0000); }, true},
        {"a directory", [](const std::string& f) { mkdir(f.c_str(), 0755); }, false},
        {"a FIFO", [](const std::string& f) { mkfifo(f.c_str(), 0644); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNobody && geteuid() != 0) continue;
        std::filesystem::remove_all(file_);
        c.make(file_);
        ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
        const std::vector<std::string> before = entries(dir_);
        auto body = [&] {
            setSaveDirectory(dir_ + "/");
            startAfresh();
            loadGame(m.game);
            const bool defaults = m.game.nextColor != 0 && m.game.highScores[0][0].name == "Player";
            const bool blocked = savingIsBlocked() && !writeSaveFile(saveText());
            return defaults && blocked ? 0 : 1;
        };
        EXPECT_EQ(c.needsNobody ? asNobody(body) : body(), 0);
        EXPECT_EQ(entries(dir_), before);
        struct stat info;
        ASSERT_EQ(lstat(file_.c_str(), &info), 0);
        if (S_ISREG(info.st_mode)) {
            chmod(file_.c_str(), 0600);
            EXPECT_EQ(readFile(file_), kOld);
        }
    }
}

// A folder other players can write: a link someone else planted there is
// never followed, neither to read nor to write; a save that belongs to
// someone else is rewritten where it is, so it stays theirs to write.
TEST_F(SaveSafetyTest, SharedFolderLinksAndOthersFiles)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    char victimPattern[] = "/tmp/quarv_victim_XXXXXX";
    ASSERT_NE(mkdtemp(victimPattern), nullptr);
    const std::string victim = std::string(victimPattern) + "/notes.txt";
    writeFile(victim, "the victim's notes\n", 0600);

    for (const char* name : {"hiscore.dat", "settings.txt"}) {
        SCOPED_TRACE(name);
        const std::string link = dir_ + "/" + name;
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), kNobody, kNobody), 0);
    }
    setSaveDirectory(dir_ + "/");
    startAfresh();
    loadGame(m.game);
    EXPECT_TRUE(savingIsBlocked());
    EXPECT_EQ(m.game.highScores[0][0].name, "Player");
    EXPECT_FALSE(writeFileSafely(file_, kNew));
    EXPECT_FALSE(saveSoundSetting(false));
    EXPECT_EQ(readFile(victim), "the victim's notes\n");

    // The player's own link in the same folder is followed.
    ASSERT_EQ(lchown(file_.c_str(), 0, 0), 0);
    EXPECT_TRUE(writeFileSafely(file_, kNew));
    EXPECT_EQ(readFile(victim), kNew);

    // Another player's save: rewritten in place, owner, group and mode kept.
    ASSERT_EQ(unlink(file_.c_str()), 0);
    writeFile(file_, kOld, 0664);
    ASSERT_EQ(chown(file_.c_str(), kNobody, kNobody), 0);
    EXPECT_TRUE(writeFileSafely(file_, kNew));
    EXPECT_EQ(readFile(file_), kNew);
    struct stat info;
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    std::filesystem::remove_all(victimPattern);
}

// Two games saving at once with no lock between them (a folder that cannot
// lock): every save has its own temporary, so the file read at any moment
// is one whole save or the other, never torn or empty.
TEST_F(SaveSafetyTest, RacingSavesNeverTearTheFile)
{
    setSaveDiskCalls(nullptr);
    const std::string texts[] = {std::string(3000, 'a') + "\n", std::string(5000, 'b') + "\n"};
    writeFile(file_, texts[0], 0600);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        if (writers[w] == 0) {
            bool ok = true;
            for (int i = 0; i < 400; ++i) ok = writeFileSafely(file_, texts[w]) && ok;
            std::_Exit(ok ? 0 : 1);
        }
    }
    int torn = 0;
    int reads = 0;
    for (int running = 2; running > 0;) {
        const std::string seen = readFile(file_);
        ++reads;
        if (seen != texts[0] && seen != texts[1]) ++torn;
        running = 0;
        for (pid_t writer : writers) running += waitpid(writer, nullptr, WNOHANG) == 0 ? 1 : 0;
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const std::string last = readFile(file_);
    EXPECT_TRUE(last == texts[0] || last == texts[1]);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"hiscore.dat"});
}

// Without any lock another copy of the game may share the save: before each
// save the file must still be the one this game read or wrote, or it is the
// other copy's to keep; and the rewrite in place that two copies would tear
// is never tried.
TEST_F(SaveSafetyTest, AnUnlockedGameKeepsAnotherCopysSave)
{
    setSaveDirectory(dir_ + "/");
    setSaveGuard(SaveGuard::Unlocked);
    const std::string theirs = kNew + kNew;
    const struct {
        const char* name;
        std::function<void()> otherCopy;
        bool keptTheirs;
    } cases[] = {
        {"nobody else wrote it", [] {}, false},
        {"another copy renamed its save over it",
         [&] {
             writeFile(file_ + ".theirs", theirs, 0644);
             rename((file_ + ".theirs").c_str(), file_.c_str());
         },
         true},
        {"another copy rewrote it in place",
         [&] {
             std::ofstream out(file_, std::ios::binary | std::ios::in | std::ios::out);
             out << theirs;
         },
         true},
        {"another copy removed it", [&] { unlink(file_.c_str()); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSaveDirectory(dir_ + "/");
        writeFile(file_, kOld, 0644);
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loadGame(m.game);
        c.otherCopy();
        const std::string before = std::filesystem::exists(file_) ? readFile(file_) : "(none)";
        saveGame(m.game, regularRules(m));
        saveGame(m.game, regularRules(m));
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string after = std::filesystem::exists(file_) ? readFile(file_) : "(none)";
        if (c.keptTheirs) {
            EXPECT_EQ(after, before);
            EXPECT_NE(printed.find("HISCORE NO SAVE"), std::string::npos);
            EXPECT_NE(said.find("another copy"), std::string::npos) << said;
            EXPECT_EQ(said.find("another copy"), said.rfind("another copy")) << "said once";
        } else {
            EXPECT_EQ(after, saveText());
            EXPECT_EQ(printed.find("HISCORE NO SAVE"), std::string::npos);
        }
    }

    // A filesystem that cannot sync sends a save to the rewrite in place:
    // not without a lock.
    setSaveDirectory(dir_ + "/");
    std::filesystem::remove(file_ + ".damaged");
    writeFile(file_, kOld, 0644);
    script = Script{};
    script.failFsyncCall = 0;
    script.fsyncErrno = EINVAL;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeSaveFile(kNew));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("never done without the save's lock"), std::string::npos);
    EXPECT_EQ(readFile(file_), kOld);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"hiscore.dat"});
}

// A damaged save is copied aside whole before anything is written over it;
// when the copy cannot be made whole, for whatever reason, the file itself
// is not written over this run. Either way its bytes survive whole.
TEST_F(SaveSafetyTest, DamagedBytesAreCopiedWholeOrNotWrittenOver)
{
    m.game.mode = Normal;
    m.game.random.reseed(7);
    newGame(m.game);
    m.game.highScores[0][0] = {"Kept", 500};
    std::string damaged = saveText();
    size_t line50 = 0;
    for (int i = 0; i < 49; ++i) line50 = damaged.find('\n', line50) + 1;
    damaged.replace(line50, damaged.find('\n', line50) - line50, "blue 0,0");
    const std::string huge = damaged + std::string(size_t{17} << 20, 'x') + "\n";
    const std::string small = dir_ + "/small";

    const struct {
        const char* name;
        // Puts the save in place; returns its folder, or "" to skip.
        std::function<std::string()> make;
        bool copied;
        std::function<void()> undo;
    } cases[] = {
        {"the name taken by a directory",
         [&] {
             writeFile(file_, damaged, 0644);
             mkdir((file_ + ".damaged").c_str(), 0755);
             return dir_;
         },
         false, [] {}},
        {"over 16 MiB", [&] { writeFile(file_, huge, 0644); return dir_; }, true, [] {}},
        {"a full disk part way through the copy",
         [&] {
             writeFile(file_, huge, 0644);
             script.failPwriteCall = 5;
             script.pwriteErrno = ENOSPC;
             return dir_;
         },
         false, [] {}},
        {"a 16 KiB tmpfs with no room for the copy",
         [&] {
             mkdir(small.c_str(), 0755);
             const std::string mount = "mount -t tmpfs -o size=16k tmpfs " + small + " 2>/dev/null";
             if (geteuid() != 0 || std::system(mount.c_str()) != 0) return std::string();
             writeFile(small + "/hiscore.dat", damaged + std::string(6000 - damaged.size(), 'p'), 0644);
             writeFile(small + "/filler", std::string(8192, 'f'), 0644);
             return small;
         },
         false, [&] { std::system(("umount " + small + " 2>/dev/null").c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
        script = Script{};
        const std::string folder = c.make();
        if (folder.empty()) continue;
        const std::string file = folder + "/hiscore.dat";
        const std::string original = readFile(file);
        setSaveDirectory(folder + "/");
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        startAfresh();
        loadGame(m.game);
        saveGame(m.game, regularRules(m));  // at quit
        writeSaveFile(saveText() + "");     // a checkpoint
        testing::internal::GetCapturedStdout();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string after = readFile(file);
        const std::string copy = std::filesystem::is_regular_file(file + ".damaged") ? readFile(file + ".damaged") : "";
        std::vector<std::string> left = entries(folder);
        c.undo();
        EXPECT_EQ(m.game.highScores[0][0].name, "Kept") << "what could be read is played";
        if (c.copied) {
            EXPECT_EQ(copy.size(), original.size());
            EXPECT_TRUE(copy == original);
            EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), kSaveFileLines) << "repaired by the next save";
        } else {
            EXPECT_TRUE(after == original) << after.size() << " bytes of " << original.size();
            EXPECT_TRUE(savingIsBlocked());
            EXPECT_NE(said.find("could not be copied whole"), std::string::npos) << said;
            EXPECT_EQ(said.find("could not be copied whole"), said.rfind("could not be copied whole")) << "said once";
            for (const std::string& name : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
    }
}

// One game per save: the lock is held for the run, a second taker is told
// so, and a save folder that is not there leaves the game unlocked, which
// it says.
TEST_F(SaveSafetyTest, OneGameHoldsTheSaveLock)
{
    setSaveDirectory(dir_ + "/");
    ASSERT_EQ(lockSave(), SaveLock::Held);
    struct stat info;
    ASSERT_EQ(stat((dir_ + "/hiscore.dat.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~[] { const mode_t m = umask(0); umask(m); return m; }());

    std::fflush(stdout);
    const pid_t second = fork();
    if (second == 0) {
        unlockSave();  // the child's copy of the descriptor shares the lock; drop it first
        std::_Exit(lockSave() == SaveLock::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    waitpid(second, &status, 0);
    // unlockSave in the child closed its copy; the lock stays with this process.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    unlockSave();

    setSaveDirectory(dir_ + "/missing/");
    testing::internal::CaptureStderr();
    EXPECT_EQ(lockSave(), SaveLock::Unavailable);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("playing unlocked"), std::string::npos);
}

// Two copies of the game started on one save where the lock file cannot be
// used: something else is locked, so the second copy is told the first is
// running; only when nothing at all can be locked do both play, each saying
// so, and then neither rewrites the save in place, where two would tear it.
TEST_F(SaveSafetyTest, ASecondCopyNeverPlaysSilently)
{
    const std::string lock = dir_ + "/hiscore.dat.lock";
    const struct {
        const char* name;
        bool needsRoot;
        std::function<void()> make;
        bool asNobody[2];
        bool bothUnlocked;
    } cases[] = {
        {"a directory where the lock file goes", false, [&] { mkdir(lock.c_str(), 0755); }, {false, false}, false},
        {"a FIFO there", false, [&] { mkfifo(lock.c_str(), 0644); }, {false, false}, false},
        {"the player's own link there", false,
         [&] {
             writeFile(dir_ + "/elsewhere", "", 0644);
             symlink((dir_ + "/elsewhere").c_str(), lock.c_str());
         },
         {false, false}, false},
        {"a read-only folder without a lock file, the player's save in it", true,
         [&] {
             writeFile(file_, kOld, 0644);
             chown(file_.c_str(), kNobody, kNobody);
             chmod(dir_.c_str(), 0755);
         },
         {true, true}, false},
        {"another player's lock file, which this player cannot open", true,
         [&] {
             writeFile(lock, "", 0600);
             writeFile(file_, kOld, 0666);
             chmod(dir_.c_str(), 0755);
         },
         {false, true}, false},
        {"a folder to pass through only, the player's save in it: the save itself is locked", true,
         [&] {
             writeFile(file_, kOld, 0644);
             chown(file_.c_str(), kNobody, kNobody);
             chmod(dir_.c_str(), 0711);
         },
         {true, true}, false},
        {"nothing to lock: the same folder, a save that may only be written", true,
         [&] {
             writeFile(file_, kOld, 0622);
             chmod(dir_.c_str(), 0711);
         },
         {true, true}, true},
    };
    const std::string texts[] = {std::string(3000, 'a') + "\n", std::string(1200, 'b') + "\n"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) continue;
        unlockSave();
        std::filesystem::remove_all(dir_);
        ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
        c.make();
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        std::string errPaths[2];
        pid_t copies[2];
        for (int w = 0; w < 2; ++w) {
            errPaths[w] = "/tmp/quarv_copy_err_" + std::to_string(getpid()) + "_" + std::to_string(w);
            const int err = open(errPaths[w].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            std::fflush(stdout);
            copies[w] = fork();
            if (copies[w] == 0) {
                dup2(err, 2);
                if (c.asNobody[w] && !becomeNobody()) std::_Exit(99);
                setSaveDirectory(dir_ + "/");
                const SaveLock taken = lockSave();
                char byte = 'r';
                close(ready[0]);
                close(go[1]);
                if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 0) std::_Exit(98);
                // The copy the lock turns away leaves; the others play and save.
                bool saved = false;
                if (taken != SaveLock::HeldElsewhere) {
                    for (int i = 0; i < 50; ++i) saved = writeSaveFile(texts[w]) || saved;
                }
                std::_Exit(static_cast<int>(taken) * 2 + (saved ? 1 : 0));
            }
            close(err);
        }
        close(ready[1]);
        close(go[0]);
        char byte = 0;
        for (int w = 0; w < 2; ++w) ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(go[1]);  // both hold what they could take: go
        close(ready[0]);
        SaveLock taken[2];
        bool saved[2];
        for (int w = 0; w < 2; ++w) {
            int status = 0;
            waitpid(copies[w], &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 6) << status;
            taken[w] = static_cast<SaveLock>(WEXITSTATUS(status) / 2);
            saved[w] = WEXITSTATUS(status) % 2 != 0;
        }
        chmod(dir_.c_str(), 0700);
        if (c.bothUnlocked) {
            for (int w = 0; w < 2; ++w) {
                EXPECT_EQ(taken[w], SaveLock::Unavailable);
                EXPECT_FALSE(saved[w]);
                EXPECT_NE(readFile(errPaths[w]).find("playing unlocked"), std::string::npos) << readFile(errPaths[w]);
            }
            EXPECT_EQ(readFile(file_), kOld);
        } else {
            const int holder = taken[0] == SaveLock::Held ? 0 : 1;
            EXPECT_EQ(taken[holder], SaveLock::Held);
            EXPECT_EQ(taken[1 - holder], SaveLock::HeldElsewhere);
            EXPECT_TRUE(saved[holder]);
            EXPECT_EQ(readFile(file_), texts[holder]);
        }
        for (const std::string& path : errPaths) unlink(path.c_str());
    }
}

}  // namespace
