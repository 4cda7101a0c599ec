#include "persist/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "persist/save_format.h"

namespace {

const char* const kSaveName = "hiscore.dat";
std::string saveDir;

std::string savePath() { return saveDir + kSaveName; }
// A real save is a few kilobytes; anything past this is read as if cut here.
constexpr size_t kMaxSaveBytes = size_t{16} << 20;

bool readWholeFile(const char* path, std::string& data)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file) return false;
    char chunk[8192];
    while (data.size() < kMaxSaveBytes) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) break;
        data.append(chunk, got);
    }
    if (data.size() > kMaxSaveBytes) data.resize(kMaxSaveBytes);
    std::fclose(file);
    return true;
}

ssize_t systemPwrite(int fd, const void* data, size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}
int systemFsync(int fd) { return ::fsync(fd); }
const SaveDiskCalls systemCalls = {systemPwrite, systemFsync};
const SaveDiskCalls* disk = &systemCalls;

// Writes the whole text from the start of the file.
bool writeAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = disk->pwrite(fd, p + done, text.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Filesystems that cannot sync a file say so with these; the data is then
// as safe as that filesystem makes it, which is all there is to have.
bool syncUnsupported(int error) { return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP; }

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself survive a power cut; the save is already in place
// when this fails, so its result does not matter.
void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    disk->fsync(fd);
    ::close(fd);
}

enum class Outcome {
    Saved,
    // The directory will not take a new file or a rename (no rights, a
    // sticky bit, a temporary someone else left, a file mounted on its
    // own), or the filesystem cannot sync: the file itself may still take
    // a rewrite.
    TryInPlace,
    // The disk, a quota or a size limit said no, or the hardware did: the
    // old file must stay whole, so nothing else is tried.
    Failed,
};

bool blockedByRights(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Writes the whole text beside the old file and renames it over, so that a
// crash, a kill or a full disk at any moment leaves either the old file or
// the new one, never a torn one.
Outcome replaceThroughTemporary(const std::string& target, const std::string& text, bool keepMode,
                                mode_t mode)
{
    const std::string temp = target + ".tmp";
    ::unlink(temp.c_str());  // left over from a run that died while saving
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // EEXIST: a temporary that could not be removed (another user's, in
        // a sticky directory, or something that is not a file) blocks the name.
        return blockedByRights(errno) || errno == EEXIST ? Outcome::TryInPlace : Outcome::Failed;
    }
    Outcome outcome = Outcome::Failed;
    bool ok = writeAll(fd, text);
    if (ok && keepMode) ::fchmod(fd, mode);
    if (ok && disk->fsync(fd) != 0) {
        if (syncUnsupported(errno)) outcome = Outcome::TryInPlace;
        ok = false;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            syncDirectory(directoryOf(target));
            return Outcome::Saved;
        }
        // EBUSY: the save file is a mount point of its own (a bind mount).
        if (blockedByRights(errno) || errno == EBUSY) outcome = Outcome::TryInPlace;
    }
    ::unlink(temp.c_str());
    return outcome;
}

// Rewrites the open file itself: the whole text from offset 0, cut to its
// length, synced where the filesystem can, and checked by its size. Space
// for a longer text is claimed first, so a full disk fails before any old
// byte is touched.
bool rewriteInPlace(int fd, off_t oldSize, const std::string& text)
{
    const off_t newSize = static_cast<off_t>(text.size());
    if (newSize > oldSize) {
        const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        if (error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO) {
            ::ftruncate(fd, oldSize);
            return false;
        }
    }
    if (!writeAll(fd, text)) return false;
    if (::ftruncate(fd, newSize) != 0) return false;
    if (disk->fsync(fd) != 0 && !syncUnsupported(errno)) return false;
    struct stat info;
    return ::fstat(fd, &info) == 0 && info.st_size == newSize;
}

bool replaceFile(const char* path, const std::string& text)
{
    std::string target = path;
    struct stat info;
    // A linked save file stays linked: the file it points to is replaced.
    if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path, nullptr)) {
            target = real;
            std::free(real);
        }
    }
    // Whether the file may be written is asked of the file itself, as the
    // user the game runs as. Without O_CREAT: in a sticky directory the
    // kernel may refuse O_CREAT on another user's file that is writable.
    // O_NONBLOCK: a FIFO in its place must not hang the game.
    int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) return false;  // read-only, a directory, ...
    bool regular = false;
    off_t oldSize = 0;
    mode_t mode = 0;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        regular = true;
        oldSize = info.st_size;
        mode = info.st_mode & 07777;
    }

    const Outcome outcome = replaceThroughTemporary(target, text, regular, mode);
    bool saved = outcome == Outcome::Saved;
    if (outcome == Outcome::TryInPlace) {
        if (fd < 0) {
            // No file yet: make it, unless another run made one meanwhile.
            fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            regular = fd >= 0;
        }
        if (regular) saved = rewriteInPlace(fd, oldSize, text);
    }
    if (fd >= 0 && ::close(fd) != 0 && outcome == Outcome::TryInPlace) saved = false;
    return saved;
}

}  // namespace

void setSaveDiskCalls(const SaveDiskCalls* calls) { disk = calls ? calls : &systemCalls; }

void setSaveDirectory(const std::string& dir) { saveDir = dir; }
const std::string& saveDirectory() { return saveDir; }

bool writeFileSafely(const std::string& path, const std::string& text)
{
    return replaceFile(path.c_str(), text);
}

bool writeSaveFile(const std::string& text) { return replaceFile(savePath().c_str(), text); }

void saveGame()
{
    if (!writeSaveFile(writeSaveText())) std::printf("HISCORE NO SAVE");
}

void loadGame()
{
    std::string data;
    const bool fileWasRead = readWholeFile(savePath().c_str(), data);
    if (fileWasRead) readSaveText(data.data(), data.size());
    settleLoadedState(fileWasRead, saveGame);
}
