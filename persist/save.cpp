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
#include <vector>

#include "midend/restore.h"
#include "persist/save_format.h"

namespace {

const char* const kSaveName = "hiscore.dat";
std::string saveDir;
// New files get 0666 less this, as open() would give them.
mode_t creationMask = 022;
// Set at start-up when the save exists but could not be read, sits behind a
// link that is not to be followed, or was damaged and could not be copied
// aside whole: this run must not overwrite it.
bool savingBlocked = false;
SaveGuard guard = SaveGuard::Unlocked;

std::string savePath() { return saveDir + kSaveName; }
// A real save is a few kilobytes; anything past this is read as if cut here
// (and the file counts as damaged, so that it is copied aside whole).
constexpr size_t kMaxSaveBytes = size_t{16} << 20;

// Which file a path held when this run last read or wrote it: any write by
// someone else since (a rename over it, a rewrite in place) changes this.
struct FileIdentity {
    bool known = false;  // nothing read or written yet: nothing to compare
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
};

FileIdentity identityOf(const struct stat& info)
{
    FileIdentity id;
    id.known = id.exists = true;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = info.st_size;
    id.modified = info.st_mtim;
    return id;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// The save as this run last read or wrote it, asked before each save when
// no lock keeps other copies of the game away. Written by whichever thread
// saves; saves never overlap (the checkpoint writer is stopped before the
// save at quit).
FileIdentity lastSeen;
// Said once a run: the save was left to another copy, or needed a rewrite
// in place that no lock allowed.
bool gaveWay = false;
bool saidNeedsLock = false;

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

// What a replacement writes: a text, or everything an open file holds (a
// damaged save copied aside, whatever its size).
struct Content {
    const std::string* text = nullptr;
    int from = -1;
};

off_t sizeOf(const Content& content)
{
    if (content.text) return static_cast<off_t>(content.text->size());
    struct stat info;
    return ::fstat(content.from, &info) == 0 ? info.st_size : -1;
}

bool writeBytes(int fd, const char* p, size_t size, off_t at)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = disk->pwrite(fd, p + done, size - done, at + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Streams the whole of `from` into `to` from offset 0. A source that ends
// early or changes size meanwhile was not copied whole: that fails too.
bool copyWhole(int to, int from)
{
    struct stat before;
    if (::fstat(from, &before) != 0) return false;
    std::vector<char> buffer(size_t{1} << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (!writeBytes(to, buffer.data(), static_cast<size_t>(got), at)) return false;
        at += got;
    }
    struct stat after;
    if (::fstat(from, &after) != 0) return false;
    if (at != before.st_size || after.st_size != at) {
        errno = EIO;
        return false;
    }
    return true;
}

// Writes the whole content from the start of the file.
bool writeAll(int fd, const Content& content)
{
    if (!content.text) return copyWhole(fd, content.from);
    return writeBytes(fd, content.text->data(), content.text->size(), 0);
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

// Writes the whole content beside the old file and renames it over, so that a
// crash, a kill or a full disk at any moment leaves either the old file or
// the new one, never a torn one. Every save has a temporary of its own, so
// two saves at once (two copies of the game) cannot rename each other's
// half-written file into place.
Outcome replaceThroughTemporary(const std::string& target, const Content& content, mode_t mode,
                                FileIdentity* written, int& error)
{
    std::string temp = target + ".XXXXXX.tmp";
    const int fd = ::mkostemps(&temp[0], 4, O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return blockedByRights(error) ? Outcome::TryInPlace : Outcome::Failed;
    }
    Outcome outcome = Outcome::Failed;
    bool ok = writeAll(fd, content) && ::fchmod(fd, mode) == 0;
    if (ok && disk->fsync(fd) != 0) {
        if (syncUnsupported(errno)) outcome = Outcome::TryInPlace;
        ok = false;
    }
    if (!ok) error = errno;
    struct stat info;
    // A rename keeps the file's identity: this is the file the save becomes.
    if (ok && written && ::fstat(fd, &info) == 0) *written = identityOf(info);
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok) {
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            syncDirectory(directoryOf(target));
            return Outcome::Saved;
        }
        error = errno;
        // EBUSY: the save file is a mount point of its own (a bind mount).
        if (blockedByRights(errno) || errno == EBUSY) outcome = Outcome::TryInPlace;
    }
    ::unlink(temp.c_str());
    return outcome;
}

// Rewrites the open file itself: the whole content from offset 0, cut to its
// length, synced where the filesystem can, and checked by its size. Space
// for a longer content is claimed first, so a full disk fails before any old
// byte is touched.
bool rewriteInPlace(int fd, off_t oldSize, const Content& content, FileIdentity* written, int& error)
{
    const off_t newSize = sizeOf(content);
    if (newSize < 0) {
        error = errno;
        return false;
    }
    if (newSize > oldSize) {
        const int refused = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        if (refused == ENOSPC || refused == EDQUOT || refused == EFBIG || refused == EIO) {
            ::ftruncate(fd, oldSize);
            error = refused;
            return false;
        }
    }
    if (!writeAll(fd, content) || ::ftruncate(fd, newSize) != 0 ||
        (disk->fsync(fd) != 0 && !syncUnsupported(errno))) {
        error = errno;
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_size != newSize) {
        error = EIO;
        return false;
    }
    if (written) *written = identityOf(info);
    return true;
}

struct Replaced {
    bool saved = false;
    // Only a rewrite in place could have saved it, and no lock allowed one.
    bool neededLock = false;
    int error = 0;  // why not, for messages
};

// inPlaceOnly: the save file is what this game holds locked, so it must
// stay the same file.
Replaced replaceFile(const char* path, const Content& content, bool inPlaceOnly, FileIdentity* written)
{
    Replaced result;
    std::string target = path;
    struct stat info;
    if (::lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        if (!linkIsTrusted(target, info)) {
            result.error = EPERM;
            return result;
        }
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
    if (fd < 0 && errno != ENOENT) {  // read-only, a directory, ...
        result.error = errno;
        return result;
    }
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
    if (!inPlaceOnly && !(othersFile && folderIsShared(directoryOf(target)))) {
        outcome = replaceThroughTemporary(target, content, mode, written, result.error);
    }
    result.saved = outcome == Outcome::Saved;
    if (outcome == Outcome::TryInPlace && guard == SaveGuard::Unlocked) {
        // Two games rewriting one file in place can tear it; only a game
        // that holds the lock may.
        result.neededLock = true;
        outcome = Outcome::Failed;
    }
    if (outcome == Outcome::TryInPlace) {
        if (fd < 0) {
            // No file yet: make it, unless another run made one meanwhile.
            fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            regular = fd >= 0;
            if (fd < 0) result.error = errno;
        }
        if (regular) result.saved = rewriteInPlace(fd, oldSize, content, written, result.error);
    }
    if (fd >= 0 && ::close(fd) != 0 && outcome == Outcome::TryInPlace && result.saved) {
        result.saved = false;
        result.error = errno;
    }
    return result;
}

// Opens a file beside the save for reading, as readSmallFile describes.
ReadOutcome openToRead(const std::string& path, int& fd, int& error)
{
    fd = -1;
    error = 0;
    struct stat info;
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode) && !linkIsTrusted(path, info)) return ReadOutcome::Untrusted;
        // The link was looked at; one swapped in since is not followed.
        if (!S_ISLNK(info.st_mode)) flags |= O_NOFOLLOW;
    }
    fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A directory, a FIFO or a device: nothing a save could be.
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        fd = -1;
        return ReadOutcome::Unreadable;
    }
    return ReadOutcome::Read;
}

// Reads the open file to its end, or to one byte past `limit`.
ReadOutcome readOpenFile(int fd, size_t limit, std::string& data, int& error)
{
    data.clear();
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            data.clear();
            return ReadOutcome::Unreadable;
        }
        if (got == 0) return ReadOutcome::Read;
        data.append(chunk, static_cast<size_t>(got));
        if (data.size() > limit) {
            data.resize(limit);
            return ReadOutcome::TooLarge;
        }
    }
}

// Whether the save on disk is still the file this run last read or wrote.
bool saveIsAsLastSeen()
{
    if (!lastSeen.known) return true;
    struct stat info;
    if (::stat(savePath().c_str(), &info) != 0) return errno == ENOENT && !lastSeen.exists;
    return sameFile(identityOf(info), lastSeen);
}

}  // namespace

void setSaveDiskCalls(const SaveDiskCalls* calls) { disk = calls ? calls : &systemCalls; }

void setSaveDirectory(const std::string& dir)
{
    saveDir = dir;
    // Nothing is known yet of the save in a new place.
    savingBlocked = false;
    lastSeen = FileIdentity{};
    gaveWay = false;
    saidNeedsLock = false;
    // Read here, on the main thread before any writer runs: umask() can
    // only be read by setting it.
    creationMask = ::umask(022);
    ::umask(creationMask);
}
const std::string& saveDirectory() { return saveDir; }
std::string saveFilePath() { return savePath(); }

void setSaveGuard(SaveGuard g) { guard = g; }

ReadOutcome readSmallFile(const std::string& path, size_t limit, std::string& data, int& error)
{
    data.clear();
    int fd = -1;
    ReadOutcome outcome = openToRead(path, fd, error);
    if (outcome != ReadOutcome::Read) return outcome;
    outcome = readOpenFile(fd, limit, data, error);
    ::close(fd);
    return outcome;
}

bool writeFileSafely(const std::string& path, const std::string& text)
{
    return replaceFile(path.c_str(), Content{&text, -1}, false, nullptr).saved;
}

bool writeSaveFile(const std::string& text)
{
    if (savingBlocked || gaveWay) return false;
    const std::string path = savePath();
    if (guard == SaveGuard::Unlocked && !saveIsAsLastSeen()) {
        gaveWay = true;
        std::fprintf(stderr,
                     "Quarv: %s was written by another copy of the game since this one last read or wrote "
                     "it; that file is kept, and this game is not saved any more\n",
                     path.c_str());
        return false;
    }
    FileIdentity written;
    const bool inPlaceOnly = guard == SaveGuard::SaveFileLocked;
    const Replaced replaced = replaceFile(path.c_str(), Content{&text, -1}, inPlaceOnly, &written);
    if (replaced.saved) {
        lastSeen = written;
    } else if (replaced.neededLock && !saidNeedsLock) {
        saidNeedsLock = true;
        std::fprintf(stderr,
                     "Quarv: %s can only be rewritten in place here, which is never done without the save's "
                     "lock; this game is not saved\n",
                     path.c_str());
    }
    return replaced.saved;
}

void saveGame(const GameState& profile, const Game& regular)
{
    if (!writeSaveFile(writeSaveText(profile, regular))) std::printf("HISCORE NO SAVE");
}

namespace {
// The first run's defaults are written at once, before the first deal.
void saveFirstRun(const GameState& gs) { saveGame(gs, gs); }
}  // namespace

bool savingIsBlocked() { return savingBlocked; }

void loadGame(GameState& gs)
{
    savingBlocked = false;
    gaveWay = false;
    const std::string path = savePath();
    std::string data;
    int error = 0;
    int fd = -1;
    ReadOutcome outcome = openToRead(path, fd, error);
    lastSeen = FileIdentity{};
    lastSeen.known = true;
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0) lastSeen = identityOf(info);
    if (outcome == ReadOutcome::Read) outcome = readOpenFile(fd, kMaxSaveBytes, data, error);
    SaveSource source = SaveSource::Missing;
    SaveContents read;
    switch (outcome) {
    case ReadOutcome::Missing:
        break;
    case ReadOutcome::Read:
    case ReadOutcome::TooLarge:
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
    const bool damaged = restoreSavedGame(gs, source, read, saveFirstRun);
    // A file cut at the cap was not read whole: what lies past it is kept
    // too. An empty file has nothing to keep.
    if ((damaged && !data.empty()) || outcome == ReadOutcome::TooLarge) {
        // The file as it was, copied whole before the next checkpoint writes
        // the repaired state over it. Without a whole copy nothing may.
        const std::string copy = path + ".damaged";
        const Replaced copied = replaceFile(copy.c_str(), Content{nullptr, fd}, false, nullptr);
        if (copied.saved) {
            std::fprintf(stderr,
                         "Quarv: %s was damaged; what could be read is kept, and the file as it was is in %s\n",
                         path.c_str(), copy.c_str());
        } else {
            savingBlocked = true;
            std::fprintf(stderr,
                         "Quarv: %s was damaged, and it could not be copied whole to %s (%s); what could be "
                         "read is played, but nothing is written over the file this run\n",
                         path.c_str(), copy.c_str(), std::strerror(copied.error ? copied.error : EIO));
        }
    }
    if (fd >= 0) ::close(fd);
}

namespace {
// "hiscore.dat.XXXXXX.tmp", "settings.txt.XXXXXX.tmp", "daily.txt.XXXXXX.tmp", and the fixed
// "hiscore.dat.tmp" that a copy of the game from before unique temporaries
// may have left.
bool isSaveTemporary(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 4 || std::strcmp(name + length - 4, ".tmp") != 0) return false;
    return std::strncmp(name, "hiscore.dat.", 12) == 0 || std::strncmp(name, "settings.txt.", 13) == 0 ||
           std::strncmp(name, "daily.txt.", 10) == 0;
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
