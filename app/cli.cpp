/*
 * Handles the command line before any window opens. parseCommandLine walks the arguments from left
 * to right and either returns a request to build or exits early after printing help, the version
 * or a usage error. printUsage serves both the help and every error. verifyDailyRecord replays a
 * record from a file or standard input with no window, using replayDaily. It prints the day,
 * score, shots and whether the game ended, and returns a process exit status of 0, 1 or 2.
 */
#include "app/cli.h"

#include <cerrno>
#include <cstring>

#include "game/daily.h"
#include "game/day.h"

#ifndef QUARV_VERSION
// Builds that do not define QUARV_VERSION report version "0" from --version.
#define QUARV_VERSION "0"
#endif

// One text for --help (to stdout) and for every usage error (to stderr). The only value filled in
// is saveFile's path, in the closing paragraph that also places settings.txt beside it.
void printUsage(std::FILE* out, const std::string& saveFile)
{
    std::fprintf(out,
                 "Usage: quarv [--help] [--version] [--verify-daily FILE] [--server URL]\n"
                 "\n"
                 "Quarv: shoot blocks into the lanes of an 8 x 8 board; three or more\n"
                 "of a colour clear. Game types NORMAL, HARD and TIMED, and DAILY: one\n"
                 "board for everyone each UTC day, HARD's rules, the first game counts.\n"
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
                 "                D                 the DAILY page: play today's board there\n"
                 "                R, Space, Return  resume the game paused last, a daily included\n"
                 "                arrows, Return    frame a button, then choose it\n"
                 "                S, F1             score tables, help\n"
                 "  Scores, help  Left, Right       turn the page\n"
                 "                Backspace         back to the menu\n"
                 "  Daily page    D                 play, go on with or practice the day shown\n"
                 "                Left, Right       turn the days (day 1 up to today)\n"
                 "                C                 share: the day's result to the clipboard\n"
                 "                P                 post results or not, and the name (with a server)\n"
                 "                Delete            delete my results from the server (asks first)\n"
                 "                Backspace         back to the menu\n"
                 "  Post results? Y, N              yes (then the name to post under), no\n"
                 "  Game over     Space, Return     on to the name entry (DAILY: to its page)\n"
                 "  Name entry    letters           type your name\n"
                 "                Backspace         erase a letter\n"
                 "                Return            confirm the name\n"
                 "  Daily name    text, Shift       the name to post under, capitals and signs as typed\n"
                 "                Backspace, Return erase, confirm\n"
                 "  Everywhere    M                 sound on/off (not on the name screens)\n"
                 "                F11, Alt+Return   fullscreen on/off\n"
                 "                Escape            save and quit; the game resumes next time\n"
                 "\n"
                 "Game controllers (any number, plugged in at any time):\n"
                 "  Play          cross, left stick move the aim; A shoots\n"
                 "                Start, B          pause: back to the menu\n"
                 "  Menu          cross, A          frame a button, choose it\n"
                 "                Start             resume the game paused last, a daily included\n"
                 "  Scores, help  cross, LB, RB     turn the page; B: back to the menu\n"
                 "  Daily page    A                 play, go on with or practice the day shown\n"
                 "                cross, LB, RB     turn the days\n"
                 "                Y                 share: the day's result to the clipboard\n"
                 "                X                 post results or not, and the name (with a server)\n"
                 "                Back              delete my results from the server (asks first)\n"
                 "                B                 back to the menu\n"
                 "  Post results? A, B              yes, no\n"
                 "  Game over     A                 on to the name entry (DAILY: to its page)\n"
                 "  Name entry    up, down          pick the letter at the caret\n"
                 "                right, A          keep it and move on\n"
                 "                left, B           erase a letter\n"
                 "                Start             confirm the name\n"
                 "  SDL_GAMECONTROLLERCONFIG mappings are honoured.\n"
                 "\n"
                 "Options:\n"
                 "  --help         show this text and exit\n"
                 "  --version      show the version and exit\n"
                 "  --verify-daily FILE\n"
                 "                 replay the daily record in FILE (- reads standard input)\n"
                 "                 with no window; print its day, score, shots and whether\n"
                 "                 the game ended. Exit 1 for a bad record, 2 for a file\n"
                 "                 that cannot be read\n"
                 "  --server URL   the daily board's score server for this run, in place of\n"
                 "                 settings.txt's server=URL line; https:// (http:// only\n"
                 "                 for this computer)\n"
                 "\n"
                 "The game in progress and the score tables are saved in\n"
                 "  %s\n"
                 "and the sound choice, the window's size and the daily board's choices in\n"
                 "settings.txt beside it.\n",
                 saveFile.c_str());
}

// Stops at the first argument that ends the run. --help, -h and --version exit at once with
// ExitOk, even after other arguments. An unknown word, or a flag with no value after it, gives
// ExitUsage with the usage on stderr. Otherwise the request is returned carrying whatever
// --verify-daily and --server set.
CliRequest parseCommandLine(int argc, char** argv, const std::string& saveFile)
{
    CliRequest request;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Help goes to stdout and succeeds; the arguments after it are never looked at.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            printUsage(stdout, saveFile);
            return CliRequest{CliAction::ExitOk, "", ""};
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("quarv %s\n", QUARV_VERSION);
            return CliRequest{CliAction::ExitOk, "", ""};
        }
        // Matched only while the action is still Play. A second --verify-daily is therefore not
        // taken here; it falls through to the unknown-option error.
        if (std::strcmp(arg, "--verify-daily") == 0 && request.action == CliAction::Play) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "quarv: --verify-daily needs a file (- for standard input)\n\n");
                printUsage(stderr, saveFile);
                return CliRequest{CliAction::ExitUsage, "", ""};
            }
            request.action = CliAction::VerifyDaily;
            // The next argument is taken as the file whatever it looks like, so "--verify-daily
            // --help" names a file called --help; "-" means standard input.
            request.file = argv[++i];
            continue;
        }
        if (std::strcmp(arg, "--server") == 0) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "quarv: --server needs an address (https://...)\n\n");
                printUsage(stderr, saveFile);
                return CliRequest{CliAction::ExitUsage, "", ""};
            }
            // --server may be repeated, and the last one given wins; the address itself is not
            // checked here.
            request.server = argv[++i];
            continue;
        }
        std::fprintf(stderr, "quarv: unknown option '%s'\n\n", arg);
        printUsage(stderr, saveFile);
        return CliRequest{CliAction::ExitUsage, "", ""};
    }
    return request;
}

// Returns the exit status. It is 2 when the input cannot be opened or read, or when the report
// cannot be flushed. It is 1 when replayDaily refuses the record, and 0 after the report is
// written to out.
int verifyDailyRecord(const std::string& file, std::FILE* out, std::FILE* err)
{
    // "-" reads stdin, which is never closed here; messages name it "standard input" rather than
    // "-".
    const bool standardInput = file == "-";
    const char* shown = standardInput ? "standard input" : file.c_str();
    // Opened in binary mode, so the bytes reach replayDaily as they are on disk.
    std::FILE* in = standardInput ? stdin : std::fopen(file.c_str(), "rb");
    if (!in) {
        std::fprintf(err, "quarv: cannot read %s: %s\n", shown, std::strerror(errno));
        return 2;
    }
    // One byte more than a record may have, so that a longer one is
    // refused as such without reading the rest.
    std::string text(kMaxDailyRecordBytes + 1, '\0');
    // The buffer shrinks to the count fread returned. A short read at the end of the file is no
    // error; only ferror below counts.
    text.resize(std::fread(&text[0], 1, text.size(), in));
    const bool failed = std::ferror(in) != 0;
    // errno is kept before fclose, which may change it, so the message reports the read's own
    // failure.
    const int error = errno;
    if (!standardInput) std::fclose(in);
    if (failed) {
        std::fprintf(err, "quarv: cannot read %s: %s\n", shown, std::strerror(error));
        return 2;
    }

    // On a bad record the reason comes from replayDaily and is printed after the input's name,
    // with exit 1.
    const DailyReplay replay = replayDaily(text);
    if (!replay.ok) {
        std::fprintf(err, "quarv: %s: %s\n", shown, replay.error.c_str());
        return 1;
    }
    // The day is shown both as a date from dateOfDay and as its number, then score, shots and
    // "ended yes" or "ended no", one per line.
    std::fprintf(out, "day %s (#%d)\nscore %d\nshots %d\nended %s\n", dateOfDay(replay.day).c_str(),
                 static_cast<int>(replay.day), static_cast<int>(replay.score), static_cast<int>(replay.shots),
                 replay.ended ? "yes" : "no");
    // A failed flush, for example to a closed stdout, turns a good verification into exit 2. A
    // caller therefore never reads success for a report it did not receive.
    return std::fflush(out) == 0 ? 0 : 2;
}
