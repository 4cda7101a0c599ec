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
                 "Mouse:\n"
                 "  press on an edge to aim at a lane, release there to shoot;\n"
                 "  tap a row or button of the menus to choose it\n"
                 "\n"
                 "Keys:\n"
                 "  Play          arrows            move the aim round the 32 edge lanes\n"
                 "                Space, Return     shoot from the aimed lane\n"
                 "                P                 pause: back to the menu\n"
                 "  Menu          N, H, T           start a NORMAL, HARD or TIMED game\n"
                 "                R, Space, Return  resume the game in progress\n"
                 "                arrows, Return    frame a button, then choose it\n"
                 "                S, F1             score tables, help\n"
                 "  Scores, help  Left, Right       turn the page\n"
                 "                Backspace         back to the menu\n"
                 "  Game over     Space, Return     on to the name entry\n"
                 "  Name entry    letters           type your name\n"
                 "                Backspace         erase a letter\n"
                 "                Return            confirm the name\n"
                 "  Everywhere    M                 sound on/off (not in the name entry)\n"
                 "                F11, Alt+Return   fullscreen on/off\n"
                 "                Escape            save and quit; the game resumes next time\n"
                 "\n"
                 "Game controllers (any number, plugged in at any time):\n"
                 "  Play          cross, left stick move the aim; A shoots\n"
                 "                Start, B          pause: back to the menu\n"
                 "  Menu          cross, A          frame a button, choose it\n"
                 "                Start             resume the game in progress\n"
                 "  Scores, help  cross, LB, RB     turn the page; B: back to the menu\n"
                 "  Game over     A                 on to the name entry\n"
                 "  Name entry    up, down          pick the letter at the caret\n"
                 "                right, A          keep it and move on\n"
                 "                left, B           erase a letter\n"
                 "                Start             confirm the name\n"
                 "  SDL_GAMECONTROLLERCONFIG mappings are honoured.\n"
                 "\n"
                 "Options:\n"
                 "  --help         show this text and exit\n"
                 "  --version      show the version and exit\n"
                 "\n"
                 "The game in progress and the score tables are saved in\n"
                 "  %s\n"
                 "and the sound choice and the window's size in settings.txt beside it.\n",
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
