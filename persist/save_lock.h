#pragma once
// One game per save: a running game holds an exclusive lock on
// "hiscore.dat.lock" beside its save for its whole run, so that a second
// copy started on the same save (a double click on the menu entry) neither
// reads nor writes it.
enum class SaveLock {
    Held,           // this game holds it until the process ends
    HeldElsewhere,  // another running game holds it
    Unavailable,    // no folder, no rights, no lock support: play and save unlocked
};

// Takes the lock in saveDirectory(). Called once at start-up, before the
// save is read.
SaveLock lockSave();
// Lets go of the lock (tests take it more than once in one process).
void unlockSave();
