#include "persist/save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/restore.h"
#include "persist/save_format.h"

namespace {

const char* const kSaveName = "hiscore.dat";
std::string saveDir;
// New files get 0666 less this, as open() would give them.
mode_t creationMask = 022;
// Set at start-up when the save exists but could not be read, or sits
// behind a link that is not to be followed: this run must not overwrite it.
bool savingBlocked = false;

std::string savePath() { return saveDir + kSaveName; }
// A real save is a few kilobytes; anything past this is read as if cut here.
constexpr size_t kMaxSaveBytes = size_t{16} << 20;

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

// A folder where others may add, remove or rename files: not the player's,
// or writable by its group or by everyone.
bool folderIsShared(const std::string& directory)
{
    struct stat info;
    if (::stat(directory.c_str(), &info) != 0) return true;
    return info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A link is followed when the player made it, or when it lies in a folder
// that nobody else can change; a link someone else planted in a shared
// folder could point the save at any file the player can write.
bool linkIsTrusted(const std::string& path, const struct stat& link)
{
    return link.st_uid == ::geteuid() || !folderIsShared(directoryOf(path));
}

// Writes the whole text beside the old file and renames it over, so that a
// crash, a kill or a full disk at any moment leaves either the old file or
// the new one, never a torn one. Every save has a temporary of its own, so
// two saves at once (two copies of the game) cannot rename each other's
// half-written file into place.
Outcome replaceThroughTemporary(const std::string& target, const std::string& text, mode_t mode)
{
    std::string temp = target + ".XXXXXX.tmp";
    const int fd = ::mkostemps(&temp[0], 4, O_CLOEXEC);
    if (fd < 0) return blockedByRights(errno) ? Outcome::TryInPlace : Outcome::Failed;
    Outcome outcome = Outcome::Failed;
    bool ok = writeAll(fd, text) && ::fchmod(fd, mode) == 0;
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
    if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        if (!linkIsTrusted(target, info)) return false;
        // A linked save file stays linked: the file it points to is replaced.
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
    // The player always keeps the right to read and write the save: a
    // umask that takes it (the browser's libc reports 0777) would make the
    // next start unable to read it.
    mode_t mode = (0666 & ~creationMask) | S_IRUSR | S_IWUSR;
    bool othersFile = false;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        regular = true;
        oldSize = info.st_size;
        mode = info.st_mode & 07777;
        othersFile = info.st_uid != ::geteuid();
    }

    // A rename would hand a shared score file to whoever saved last, and
    // lock the others out of it: such a file is rewritten where it is.
    Outcome outcome = Outcome::TryInPlace;
    if (!(othersFile && folderIsShared(directoryOf(target)))) {
        outcome = replaceThroughTemporary(target, text, mode);
    }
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

void setSaveDirectory(const std::string& dir)
{
    saveDir = dir;
    // Read here, on the main thread before any writer runs: umask() can
    // only be read by setting it.
    creationMask = ::umask(022);
    ::umask(creationMask);
}
const std::string& saveDirectory() { return saveDir; }
std::string saveFilePath() { return savePath(); }

ReadOutcome readSmallFile(const std::string& path, size_t limit, std::string& data, int& error)
{
    data.clear();
    error = 0;
    struct stat info;
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode) && !linkIsTrusted(path, info)) return ReadOutcome::Untrusted;
        // The link was looked at; one swapped in since is not followed.
        if (!S_ISLNK(info.st_mode)) flags |= O_NOFOLLOW;
    }
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    }
    ReadOutcome outcome = ReadOutcome::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A directory, a FIFO or a device: nothing a save could be.
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        outcome = ReadOutcome::Unreadable;
    }
    char chunk[8192];
    while (outcome == ReadOutcome::Read && data.size() < limit) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            outcome = ReadOutcome::Unreadable;
        }
        if (got <= 0) break;
        data.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (outcome != ReadOutcome::Read) data.clear();
    if (data.size() > limit) data.resize(limit);
    return outcome;
}

bool writeFileSafely(const std::string& path, const std::string& text)
{
    return replaceFile(path.c_str(), text);
}

bool writeSaveFile(const std::string& text)
{
    return !savingBlocked && replaceFile(savePath().c_str(), text);
}

void saveGame()
{
    if (!writeSaveFile(writeSaveText())) std::printf("HISCORE NO SAVE");
}

bool savingIsBlocked() { return savingBlocked; }

void loadGame()
{
    savingBlocked = false;
    const std::string path = savePath();
    std::string data;
    int error = 0;
    const ReadOutcome outcome = readSmallFile(path, kMaxSaveBytes, data, error);
    SaveSource source = SaveSource::Missing;
    SaveContents read;
    switch (outcome) {
    case ReadOutcome::Missing:
        break;
    case ReadOutcome::Read:
        source = SaveSource::Read;
        read = readSaveText(data.data(), data.size());
        break;
    case ReadOutcome::Unreadable:
        source = SaveSource::Unreadable;
        savingBlocked = true;
        std::fprintf(stderr, "Quarv: cannot read %s (%s); this game will not be saved, and the file is left as it is\n",
                     path.c_str(), std::strerror(error));
        break;
    case ReadOutcome::Untrusted:
        source = SaveSource::Unreadable;
        savingBlocked = true;
        std::fprintf(stderr,
                     "Quarv: %s is a link that another user made in a shared folder; it is not "
                     "followed, and this game will not be saved\n",
                     path.c_str());
        break;
    }
    if (!restoreSavedGame(source, read, saveGame)) return;

    // Keep the file as it was before the next checkpoint writes the repaired
    // state over it.
    const std::string copy = path + ".damaged";
    if (writeFileSafely(copy, data)) {
        std::fprintf(stderr, "Quarv: %s was damaged; what could be read is kept, and the file as it was is in %s\n",
                     path.c_str(), copy.c_str());
    } else {
        std::fprintf(stderr, "Quarv: %s was damaged; what could be read is kept, but a copy could not be made in %s\n",
                     path.c_str(), copy.c_str());
    }
}

namespace {
// "hiscore.dat.XXXXXX.tmp", "settings.txt.XXXXXX.tmp", and the fixed
// "hiscore.dat.tmp" that a copy of the game from before unique temporaries
// may have left.
bool isSaveTemporary(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 4 || std::strcmp(name + length - 4, ".tmp") != 0) return false;
    return std::strncmp(name, "hiscore.dat.", 12) == 0 || std::strncmp(name, "settings.txt.", 13) == 0;
}
}  // namespace

int removeLeftoverTemporaries()
{
    const std::string directory = saveDir.empty() ? "." : saveDir;
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isSaveTemporary(entry->d_name)) continue;
        const std::string path = saveDir + entry->d_name;
        struct stat info;
        // Only the player's own files: a shared folder's other temporaries
        // may belong to someone else's game.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(folder);
    return removed;
}
