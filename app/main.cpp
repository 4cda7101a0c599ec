// Entry point on the desktop: the command line and the folders, then the one
// start-up (app/run_game.h).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "app/board_net.h"
#include "app/cli.h"
#include "app/paths.h"
#include "app/run_game.h"

namespace {
std::string shownSaveFile(const GamePaths& paths)
{
    if (!paths.saveDir.empty()) return paths.saveDir + "hiscore.dat";
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) return std::string(cwd) + "/hiscore.dat";
    return "hiscore.dat";
}
}  // namespace

int main(int argc, char* argv[])
{
    // Diagnostics are whole lines; keep them in order and intact even when
    // stdout is a pipe and the game is killed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const GamePaths paths = chooseGamePaths(systemPathInputs(argc > 0 ? argv[0] : nullptr));
    const CliRequest request = parseCommandLine(argc, argv, shownSaveFile(paths));
    switch (request.action) {
    case CliAction::ExitOk: return 0;
    case CliAction::ExitUsage: return 2;
    case CliAction::VerifyDaily: return verifyDailyRecord(request.file, stdout, stderr);
    case CliAction::Play: break;
    }
    if (!paths.dataFound) {
        std::string places;
        for (const std::string& place : paths.searched) places += (places.empty() ? "" : ", ") + place;
        std::fprintf(stderr, "Quarv: no game data found; looked in %s\n", places.c_str());
    }
    setServerFromCommandLine(request.server);
    return runGame(GameFolders{paths.dataDir, paths.saveDir});
}
