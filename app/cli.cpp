#include "app/cli.h"

#include <cstring>

#ifndef QUARV_VERSION
#define QUARV_VERSION "0"
#endif

void printUsage(std::FILE* out, const std::string& saveFile)
{
    std::fprintf(out,
                 "Usage: quarv [--help] [--version]\n"
                 "\n"
                 "Quarv: shoot blocks into the lanes of an 8 x 8 board; three or more\n"
                 "of a colour clear. Game types NORMAL, HARD and TIMED.\n"
                 "\n"
                 "Controls:\n"
                 "  mouse          press on an edge to aim at a lane, release to shoot;\n"
                 "                 tap a menu row or button to choose it\n"
                 "  Play:\n"
                 "  arrow keys     move the aim round the 32 edge lanes\n"
                 "  Space, Return  shoot from the aimed lane\n"
                 "  P              pause: back to the menu\n"
                 "  Menu:\n"
                 "  N, H, T        start a NORMAL, HARD or TIMED game\n"
                 "  R, Space, Return  resume the game in progress\n"
                 "  S, F1          score tables, help\n"
                 "  Scores, help:\n"
                 "  Left, Right    turn the page\n"
                 "  Backspace      back to the menu\n"
                 "  Game over:\n"
                 "  Space, Return  on to the name entry\n"
                 "  Name entry:\n"
                 "  keyboard       type your name; Backspace erases, Return confirms\n"
                 "  Everywhere:\n"
                 "  M              sound on/off (not while typing a name)\n"
                 "  F11, Alt+Return  fullscreen on/off\n"
                 "  Escape         save and quit (the game resumes where it stopped)\n"
                 "\n"
                 "Options:\n"
                 "  --help         show this text and exit\n"
                 "  --version      show the version and exit\n"
                 "\n"
                 "The game in progress and the score tables are saved in\n"
                 "  %s\n",
                 saveFile.c_str());
}

CliAction parseCommandLine(int argc, char** argv, const std::string& saveFile)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            printUsage(stdout, saveFile);
            return CliAction::ExitOk;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("quarv %s\n", QUARV_VERSION);
            return CliAction::ExitOk;
        }
        std::fprintf(stderr, "quarv: unknown option '%s'\n\n", arg);
        printUsage(stderr, saveFile);
        return CliAction::ExitUsage;
    }
    return CliAction::Play;
}
