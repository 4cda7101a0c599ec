#include "persist/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "persist/save.h"

namespace {
int lockFd = -1;

// Read-only is enough for flock, and works on a lock file that another
// player of a shared folder made. Never through a link, never blocking on
// something that is not a file.
int openLockFile(const std::string& path)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), flags);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;  // EEXIST: another game made it first
    }
    return -1;
}
}  // namespace

SaveLock lockSave()
{
    if (lockFd >= 0) return SaveLock::Held;
    const int fd = openLockFile(saveDirectory() + "hiscore.dat.lock");
    if (fd < 0) return SaveLock::Unavailable;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return SaveLock::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool elsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return elsewhere ? SaveLock::HeldElsewhere : SaveLock::Unavailable;
    }
    lockFd = fd;
    return SaveLock::Held;
}

void unlockSave()
{
    if (lockFd < 0) return;
    ::close(lockFd);
    lockFd = -1;
}
