#pragma once
// Where the game's pictures and fonts are, and where the player's save lives.
// Resolved once at start; assets/ and persist/ are handed the answers.
#include <functional>
#include <string>
#include <vector>

struct GamePaths {
    std::string dataDir;   // "" for the working directory, else ends in '/'
    std::string saveDir;   // "" for the working directory, else ends in '/'
    bool dataFound = true;
    std::vector<std::string> searched;  // the places looked at, in order
};

// What the choice depends on, so that tests can set every input.
struct PathInputs {
    std::string exeDir;        // directory of the running program, "" if unknown
    std::string xdgDataHome;   // $XDG_DATA_HOME, may be empty
    std::string home;          // $HOME or the password database
    std::function<bool(const std::string& dir)> holdsData;  // dir "" = working dir
};

// The working directory wins when it holds any picture: everything then
// stays there. Otherwise data comes from beside the program (a build tree)
// or from the installed share/quarv, and the save from the player's data
// directory.
GamePaths chooseGamePaths(const PathInputs& in);

// The player's data directory for Quarv ("$XDG_DATA_HOME/quarv/" or
// "~/.local/share/quarv/"), ending in '/'; "" when no home is known.
std::string playerDataDir(const std::string& xdgDataHome, const std::string& home);

// True when dir ("" = working directory) holds any of the 22 pictures.
bool holdsGameData(const std::string& dir);

// Reads the real environment and the program's own location.
PathInputs systemPathInputs(const char* argv0);

// Creates dir and its missing parents with mode 0700. True when it exists.
bool makePrivateDirs(const std::string& dir);
