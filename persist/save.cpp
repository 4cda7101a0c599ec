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

bool writeAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, p, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        p += wrote;
        left -= static_cast<size_t>(wrote);
    }
    return true;
}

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
    ::fsync(fd);
    ::close(fd);
}

// Writes the whole text beside the old file and renames it over, so that a
// crash, a kill or a full disk at any moment leaves either the old file or
// the new one, never a torn one.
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
    bool keepMode = false;
    mode_t mode = 0;
    if (::stat(target.c_str(), &info) == 0) {
        // A save file made read-only is left alone, as an overwrite would.
        if (::access(target.c_str(), W_OK) != 0) return false;
        keepMode = S_ISREG(info.st_mode);
        mode = info.st_mode & 07777;
    }

    const std::string temp = target + ".tmp";
    ::unlink(temp.c_str());  // left over from a run that died while saving
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text);
    if (ok && keepMode) ::fchmod(fd, mode);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(directoryOf(target));
    return true;
}

}  // namespace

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
