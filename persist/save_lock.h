#pragma once
// One game per save: a running game holds an exclusive lock beside its save
// for its whole run, so that a second copy started on the same save (a
// double click on the menu entry) neither reads nor writes it.
//
// The lock is "hiscore.dat.lock" and the save's folder, each where it can be
// had: every copy takes both in that order, so two copies meet on one of
// them even when only one of them can use the lock file (another player's,
// unreadable to this one). When neither can be had (a lock file that is a
// directory, a FIFO or a link, and a folder that cannot be opened or
// locked), the save file itself is locked, and then only ever rewritten in
// place, so that the locked file stays the save.
enum class SaveLock {
    Held,           // this game holds it until the process ends
    HeldElsewhere,  // another running game holds it
    // Nothing could be locked: play goes on unlocked, as stderr says once.
    // Each save then checks that no other copy wrote the file meanwhile,
    // and nothing is rewritten in place (persist/save.h, SaveGuard).
    Unavailable,
};

// Takes the lock in saveDirectory() and tells the save how it is guarded.
// Called once at start-up, before the save is read.
SaveLock lockSave();
// Lets go of the lock (tests take it more than once in one process).
void unlockSave();
