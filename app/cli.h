#pragma once
// The command line: --help, --version, --verify-daily, and the usage for
// anything else.
#include <cstdio>
#include <string>

enum class CliAction { Play, ExitOk, ExitUsage, VerifyDaily };

struct CliRequest {
    CliAction action = CliAction::Play;
    std::string file;  // the record to verify, "-" for standard input
    std::string server;  // --server URL: the daily board's score server for this run
};

// Reads the arguments; prints what --help, --version or a bad option ask
// for. saveFile is where the save lives, for the help text.
CliRequest parseCommandLine(int argc, char** argv, const std::string& saveFile);

// `quarv --verify-daily FILE`: replays a daily record with no window and
// prints its day, score, shots and whether it ended on `out`. Returns the
// exit status: 0 verified, 1 a bad record (one line on `err`), 2 a file
// that cannot be read.
int verifyDailyRecord(const std::string& file, std::FILE* out, std::FILE* err);

void printUsage(std::FILE* out, const std::string& saveFile);
