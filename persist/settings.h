#pragma once
// "settings.txt" beside the save: the player's choices that are not part of
// a game, as key=value lines: sound=on|off, window=WIDTHxHEIGHT,
// fullscreen=on, the daily board's server=URL, server_seen=URL,
// daily_post=yes|no and daily_name=NAME, resume=daily, daily_intro=seen,
// daily_delete=pending, daily_repost=ask and share_url=URL. Lines of keys the game does not know are kept as they are.
// It is never part of the save file, whose format does not change.
#include <cstdint>
#include <string>

#include "midend/daily_board.h"

// The value of the first line for `key` (true), or false when there is none.
bool settingIn(const std::string& text, const std::string& key, std::string* value);
// The text with the line for `key` set to `value` in place of the first
// such line (or added at the end), other lines for it dropped; an empty
// value drops them all. Empty lines go, every line ends in "\n".
std::string withSetting(const std::string& text, const std::string& key, const std::string& value);

// Sound is on unless a "sound" line says exactly "off". A missing, damaged
// or unreadable file therefore means sound on. Other lines are ignored.
bool soundOnInSettings(const std::string& text);
// The settings text with the sound line set; other lines are kept as they
// were, a missing sound line is added at the end.
std::string withSoundSetting(const std::string& text, bool on);

// settings.txt in saveDirectory(): read it whole (sound on when it cannot be
// read), and write the choice the same safe way as the save. Writing
// returns false when the file could not be replaced, or was there but could
// not be read whole: then it is left as it is, since a rewrite would lose
// lines. A file over 1 MiB is such a file (said once on stderr); its whole
// lines within that still count when read.
bool loadSoundSetting();
bool saveSoundSetting(bool on);

// The desktop window: its size (windowed) and whether it is fullscreen.
// Written only when it differs from 480 x 720 windowed.
struct WindowSetting {
    int32_t width = 480;
    int32_t height = 720;
    bool fullscreen = false;
    bool operator==(const WindowSetting& o) const
    {
        return width == o.width && height == o.height && fullscreen == o.fullscreen;
    }
};
constexpr int32_t kLeastWindowWidth = 160;
constexpr int32_t kLeastWindowHeight = 240;

// A missing or damaged size means 480 x 720; fullscreen only for "on".
WindowSetting windowInSettings(const std::string& text);
std::string withWindowSetting(const std::string& text, const WindowSetting& window);
// The size kept within the display (and no smaller than the least size
// the display allows); a display of unknown size changes nothing.
WindowSetting fitWindowSetting(WindowSetting window, int32_t displayWidth, int32_t displayHeight);

// settings.txt's window lines, read (default when it cannot be read) and
// written as the sound line is. Saving a window that the file already
// holds writes nothing.
WindowSetting loadWindowSetting();
bool saveWindowSetting(const WindowSetting& window);

// The daily board's lines. `server` is the player's own line, only read;
// `serverSeen` is the server that last answered (written by the game), so
// that results waiting for it are sent even when a start is offline; the
// choice is absent until asked; a name that is no board name reads as none.
struct BoardSetting {
    std::string server;
    std::string serverSeen;
    PostChoice choice = PostChoice::Unasked;
    std::string name;
    bool resumeDaily = false;     // resume=daily: RESUME brings back a paused daily
    bool dailyIntroSeen = false;  // daily_intro=seen: the daily page's first card was put away
    bool deletePending = false;   // daily_delete=pending: the player's results are to be deleted
    bool repostAsk = false;       // daily_repost=ask: posting again after a deletion asks first
};
BoardSetting boardInSettings(const std::string& text);
// The text with the game's board lines set (server_seen, daily_post,
// daily_name, resume, daily_intro, daily_delete, daily_repost); the server
// line is left as it is.
std::string withBoardSetting(const std::string& text, const BoardSetting& board);
BoardSetting loadBoardSetting();
bool saveBoardSetting(const BoardSetting& board);

// The link the share line ends with: the player's own share_url line, only
// read. "" when there is none, or it is no http:// or https:// address of
// printable ASCII without spaces, at most 300 bytes (isShareLink).
std::string shareUrlInSettings(const std::string& text);
// shareUrlInSettings of the settings file; "" when it does not read.
std::string loadShareUrl();
