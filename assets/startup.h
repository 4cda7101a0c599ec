#pragma once
// Once, after the GL context exists: seed, restore the save, set the GL
// state, load every picture and font, build the fixed tables.
void startup();
// Start-up after the save: the GL state, every picture and font, the fixed
// tables. Tests of the real artwork call it on their own context.
void loadAssets();

#include <string>
// Where the pictures and fonts are read from: "" for the working directory
// (the default), else a path ending in '/'. Set before startup.
void setDataDirectory(const std::string& dir);
const std::string& dataDirectory();
