#pragma once
// The save file "hiscore.dat": the game in progress, the best scores, the
// player's name and the score tables, as 153 lines of text.

#include <sys/types.h>

#include <string>

#include "game/state.h"

// The directory the save lives in: "" for the working directory (the
// default), else a path ending in '/'. Set once, before loadGame.
void setSaveDirectory(const std::string& dir);
const std::string& saveDirectory();
// saveDirectory() + "hiscore.dat".
std::string saveFilePath();

// Writes the file; prints "HISCORE NO SAVE" when it cannot.
void saveGame(const GameState& profile, const Game& regular);
// Replaces the file at path with text (other small files beside the save,
// such as settings, go through it too). Through a temporary and a rename
// where the directory allows; else, when the directory refuses for lack of
// rights or the filesystem cannot sync, by rewriting the file in place (a
// shared score file), but only while this game holds the save's lock: two
// games rewriting one file in place would tear it. Never in place after a
// full disk, a quota or a size limit: the old file stays whole. A file the
// user cannot open for writing is left alone. False when no way worked.
bool writeFileSafely(const std::string& path, const std::string& text);
// Writes the given save text as the file, silently. True when it is in place.
// Without a lock it first checks that the file is still the one this game
// last read or wrote; when another copy of the game has written it since,
// that file is kept, this game says so once and saves no more.
bool writeSaveFile(const std::string& text);
// Reads it at start-up. No file: the first-run defaults, written at once. A
// damaged file: what can be read is kept, the file's bytes are copied whole
// to "hiscore.dat.damaged", and nothing is written until the next save; when
// that copy cannot be made whole, nothing is written over the file this run.
// A file that cannot be read, or a link another user planted in a shared
// folder: the defaults in memory, and no save this run.
void loadGame(GameState& gs);
// True when start-up found a save it must not overwrite.
bool savingIsBlocked();

// How this run keeps other copies of the game off the save: lockSave()
// (persist/save_lock.h) sets it on the desktop; a browser page lets only
// one tab store the save, so it counts as Locked.
enum class SaveGuard {
    // No lock: the save is checked before each write, never rewritten in place.
    Unlocked,
    // A lock beside the save (the lock file or the save's folder).
    Locked,
    // Only the save file itself could be locked: it is rewritten in place,
    // so that the locked file stays the save.
    SaveFileLocked,
};
void setSaveGuard(SaveGuard guard);

enum class ReadOutcome { Read, Missing, Unreadable, Untrusted, TooLarge };
// Reads a small file beside the save whole without ever blocking (a FIFO or
// a device in its place is Unreadable) and without following a link someone
// else planted in a shared folder (Untrusted). A file of more than `limit`
// bytes is TooLarge, with its first `limit` bytes in `data`. `error` holds
// the errno of a failure.
ReadOutcome readSmallFile(const std::string& path, size_t limit, std::string& data, int& error);

// Removes temporaries that a save cut short (a crash, a kill) left in the
// save directory: only the player's own, and only while this game holds the
// save's lock, so that no other game's save is pulled from under it.
// Returns how many went.
int removeLeftoverTemporaries();

// The calls through which a save reaches the disk, for tests that need one
// of them to fail (a full disk, a filesystem that cannot sync) or to count
// them. Null puts the real ones back.
struct SaveDiskCalls {
    ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
    int (*fsync)(int fd);
};
void setSaveDiskCalls(const SaveDiskCalls* calls);
