#pragma once
// Once, after the GL context exists: seed, restore the save, set the GL
// state, load every picture and font, build the fixed tables.
void startup();

#include <string>
// Where the pictures and fonts are read from: "" for the working directory
// (the default), else a path ending in '/'. Set before startup.
void setDataDirectory(const std::string& dir);
const std::string& dataDirectory();
