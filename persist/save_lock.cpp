#include "persist/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "persist/save.h"

namespace {
std::vector<int> held;

enum class Taken { Held, Elsewhere, Unusable };

Taken lockOpen(int fd, int& error)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Taken::Elsewhere : Taken::Unusable;
    }
    held.push_back(fd);
    return Taken::Held;
}

// Opens a file to lock: for reading and writing where allowed (an NFS
// mount locks only files open for writing), else read-only, which is
// enough on a local disk and works on a lock file another player of a
// shared folder made. Never through a link, never blocking on something
// that is not a file, and only a plain file.
int openPlainFile(const std::string& path, bool create, int& error)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | flags);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            fd = ::open(path.c_str(), O_RDONLY | flags);
        }
        if (fd >= 0 || errno != ENOENT || !create) break;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0644);
        if (fd < 0 && errno != EEXIST) break;  // EEXIST: another game made it first
    }
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    return fd;
}

Taken lockPlainFile(const std::string& path, bool create, int& error)
{
    const int fd = openPlainFile(path, create, error);
    return fd < 0 ? Taken::Unusable : lockOpen(fd, error);
}

// The folder itself: nothing can put another file in its place.
Taken lockFolder(const std::string& folder, int& error)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return Taken::Unusable;
    }
    return lockOpen(fd, error);
}

void releaseAll()
{
    for (int fd : held) ::close(fd);
    held.clear();
}
}  // namespace

SaveLock lockSave()
{
    if (!held.empty()) return SaveLock::Held;
    const std::string dir = saveDirectory();
    int fileError = 0;
    int folderError = 0;
    Taken file = lockPlainFile(dir + "hiscore.dat.lock", true, fileError);
    Taken folder = file == Taken::Elsewhere ? Taken::Unusable : lockFolder(dir.empty() ? "." : dir, folderError);
    if (file == Taken::Elsewhere || folder == Taken::Elsewhere) {
        releaseAll();
        return SaveLock::HeldElsewhere;
    }
    if (!held.empty()) {
        setSaveGuard(SaveGuard::Locked);
        return SaveLock::Held;
    }
    int saveError = 0;
    switch (lockPlainFile(saveFilePath(), false, saveError)) {
    case Taken::Held:
        setSaveGuard(SaveGuard::SaveFileLocked);
        return SaveLock::Held;
    case Taken::Elsewhere:
        return SaveLock::HeldElsewhere;
    case Taken::Unusable:
        break;
    }
    setSaveGuard(SaveGuard::Unlocked);
    std::fprintf(stderr,
                 "Quarv: the save in %s cannot be locked (hiscore.dat.lock: %s; the folder: %s); playing "
                 "unlocked: before each save the file is checked, and a save another copy of the game wrote "
                 "is never written over\n",
                 dir.empty() ? "the working directory" : dir.c_str(), std::strerror(fileError),
                 std::strerror(folderError));
    return SaveLock::Unavailable;
}

void unlockSave()
{
    releaseAll();
    setSaveGuard(SaveGuard::Unlocked);
}
