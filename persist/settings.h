#pragma once
// "settings.txt" beside the save: the player's choices that are not part of
// a game, as key=value lines. Today one line: sound=on or sound=off. It is
// never part of the save file, whose format does not change.
#include <string>

// Sound is on unless a "sound" line says exactly "off". A missing, damaged
// or unreadable file therefore means sound on. Other lines are ignored.
bool soundOnInSettings(const std::string& text);
// The settings text with the sound line set; other lines are kept as they
// were, a missing sound line is added at the end.
std::string withSoundSetting(const std::string& text, bool on);

// settings.txt in saveDirectory(): read it (sound on when it cannot be
// read), and write the choice the same safe way as the save. Writing
// returns false when the file could not be replaced, or was there but could
// not be read (then it is left as it is).
bool loadSoundSetting();
bool saveSoundSetting(bool on);
