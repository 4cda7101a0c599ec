#include "app/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#ifndef QUARV_DATA_FROM_BIN
#define QUARV_DATA_FROM_BIN "../share/quarv"
#endif

namespace {

// Where an install keeps the data, seen from the program's own directory.
const char* const kDataFromBin = QUARV_DATA_FROM_BIN;

const char* const kPictures[] = {"1.tga", "2.tga", "3.tga", "4.tga", "5.tga", "6.tga",
                                 "h1.tga", "h2.tga", "h3.tga", "h4.tga", "h5.tga", "h6.tga",
                                 "h7.tga", "h8.tga", "h9.tga", "particle.tga", "gradient.tga",
                                 "background.tga", "buttons.tga", "buttontext.tga",
                                 "menutext.tga", "quarv.tga"};

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string parentOf(const std::string& dir)
{
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    const size_t slash = d.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : d.substr(0, slash);
}

// Folds "dir/../" so that the places named to the player read plainly.
std::string lexicallyNormal(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = path.empty() || path[0] != '/' ? "" : "/";
    for (const std::string& part : parts) out += part + "/";
    return out;
}

}  // namespace

std::string playerDataDir(const std::string& xdgDataHome, const std::string& home)
{
    // A relative XDG_DATA_HOME is to be ignored, as the XDG base directory rules say.
    if (!xdgDataHome.empty() && xdgDataHome[0] == '/') return withSlash(xdgDataHome) + "quarv/";
    if (home.empty() || home[0] != '/') return "";
    return withSlash(home) + ".local/share/quarv/";
}

GamePaths chooseGamePaths(const PathInputs& in)
{
    GamePaths paths;
    paths.searched.push_back("the working directory");
    if (in.holdsData && in.holdsData("")) return paths;  // all in the working directory

    paths.saveDir = playerDataDir(in.xdgDataHome, in.home);
    if (!in.exeDir.empty()) {
        const std::string exe = withSlash(in.exeDir);
        // A build tree keeps its data beside the program; an install keeps it
        // in <prefix>/share/quarv with the program in <prefix>/bin.
        const std::string candidates[] = {exe + "data/", lexicallyNormal(exe + kDataFromBin)};
        for (const std::string& dir : candidates) {
            paths.searched.push_back(dir);
            if (in.holdsData && in.holdsData(dir)) {
                paths.dataDir = dir;
                return paths;
            }
        }
    }
    // Nothing anywhere: load from the working directory all the same, so that
    // each missing picture is reported by its own name.
    paths.dataFound = false;
    return paths;
}

bool holdsGameData(const std::string& dir)
{
    for (const char* name : kPictures) {
        struct stat info;
        if (::stat((dir + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    }
    return false;
}

PathInputs systemPathInputs(const char* argv0)
{
    PathInputs in;
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        in.exeDir = parentOf(exe);
    } else if (argv0 && std::string(argv0).find('/') != std::string::npos) {
        if (char* real = ::realpath(argv0, nullptr)) {
            in.exeDir = parentOf(real);
            std::free(real);
        }
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) in.xdgDataHome = xdg;
    // An empty or relative HOME would put the save wherever the game was
    // started from: the password database knows the real home.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        in.home = home;
    } else if (const passwd* pw = ::getpwuid(::getuid())) {
        if (pw->pw_dir && pw->pw_dir[0] == '/') in.home = pw->pw_dir;
    }
    in.holdsData = holdsGameData;
    return in;
}

bool makePrivateDirs(const std::string& dir)
{
    if (dir.empty()) return true;
    struct stat info;
    if (::stat(dir.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::string parent = parentOf(dir);
    if (!parent.empty() && parent != dir && !makePrivateDirs(parent)) return false;
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) {
        return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}
