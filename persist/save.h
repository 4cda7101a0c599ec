#pragma once
// The save file "hiscore.dat": the game in progress, the best scores, the
// player's name and the score tables, as 153 lines of text.

#include <sys/types.h>

#include <string>

// The directory the save lives in: "" for the working directory (the
// default), else a path ending in '/'. Set once, before loadGame.
void setSaveDirectory(const std::string& dir);
const std::string& saveDirectory();

// Writes the file; prints "HISCORE NO SAVE" when it cannot.
void saveGame();
// Replaces the file at path with text (other small files beside the save,
// such as settings, go through it too). Through a temporary and a rename
// where the directory allows; else, when the directory refuses for lack of
// rights or the filesystem cannot sync, by rewriting the file in place (a
// shared score file). Never in place after a full disk, a quota or a size
// limit: the old file stays whole. A file the user cannot open for writing
// is left alone. False when no way worked.
bool writeFileSafely(const std::string& path, const std::string& text);
// Writes the given save text as the file, silently. True when it is in place.
bool writeSaveFile(const std::string& text);
// Reads it at start-up, or applies the first-run defaults.
void loadGame();

// The calls through which a save reaches the disk, for tests that need one
// of them to fail (a full disk, a filesystem that cannot sync) or to count
// them. Null puts the real ones back.
struct SaveDiskCalls {
    ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
    int (*fsync)(int fd);
};
void setSaveDiskCalls(const SaveDiskCalls* calls);
