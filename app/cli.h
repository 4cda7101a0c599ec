#pragma once
// The command line: --help, --version, and the usage for anything else.
#include <cstdio>
#include <string>

enum class CliAction { Play, ExitOk, ExitUsage };

// Reads the arguments; prints what --help, --version or a bad option ask
// for. saveFile is where the save lives, for the help text.
CliAction parseCommandLine(int argc, char** argv, const std::string& saveFile);

void printUsage(std::FILE* out, const std::string& saveFile);
