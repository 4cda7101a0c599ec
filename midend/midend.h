#pragma once
// One running Quarv, as a value: the game on screen (the regular one, or a
// daily while one is open, the regular one then waiting beside it), the
// interface, the player's profile (name, score tables and best scores, kept
// with the game on screen), the day book and the board client. doAction
// (midend/actions.h) and the tick change it and hand back what the
// platform must do; drawing reads it. Whoever runs Quarv owns one; tests
// make their own. Nothing here knows SDL, GL, files or the network.
#include <cstdint>
#include <vector>

#include "game/clock.h"
#include "game/events.h"
#include "game/game.h"
#include "game/state.h"
#include "game/daily_stats.h"
#include "midend/board_client.h"
#include "midend/interface.h"

// The daily side: the ranked days played (the day book, as the daily file
// keeps them) and the daily game on screen, if any. While a daily game is
// on screen the regular game waits in `regular`, so that the save always
// gets it exactly as it stood when DAILY was chosen, and its generator goes
// on making the cosmetic draws.
struct DailyPlay {
    std::vector<DailyDay> days;
    bool active = false;    // the game on screen is a daily game
    bool practice = false;  // ... played for practice: nothing is kept of it
    int32_t day = 0;        // the daily game's day
    int32_t practiceShots = 0;  // shots of a practice game, which keeps no record
    Game regular;           // the regular game while a daily one is on
};

// What the platform must do after an action or a tick. Each is asked for
// once: the midend hands it over and forgets it.
struct Effects {
    uint32_t requests = 0;      // PlatformRequest bits (midend/actions.h): sound, fullscreen, quit, share
    bool writeDailyFile = false;  // the day book changed
    bool writeSettings = false;   // the posting choice or the name changed
    bool save = false;            // a point worth saving the game at (midend/save_points.h)

    Effects& operator|=(const Effects& o)
    {
        requests |= o.requests;
        writeDailyFile |= o.writeDailyFile;
        writeSettings |= o.writeSettings;
        save |= o.save;
        return *this;
    }
};

struct Midend {
    GameState game;
    InterfaceState ui;
    DailyPlay daily;
    DailyBoard board;
    GameEvents events;  // what happened since the listeners last looked
    Now now;            // the time of the action or tick being run
    Effects owed;       // gathered while it runs, handed over after (takeEffects)
    // What the save file last got of the screen and the TIMED clock.
    struct {
        int32_t screen = -1;
        int32_t timeLeft = 0;
    } saved;

    // Kept in settings.txt beside the board client's lines (the save's
    // format stays as it is):
    bool resumeDaily = false;     // the game paused last is a ranked daily: RESUME brings it back
    bool dailyIntroSeen = false;  // the daily page's first card was put away
    // The link the share text ends with, chosen at start (chosenShareLink,
    // game/daily_stats.h); "" for none.
    std::string shareLink;
};

// What is owed to the platform, which the midend then forgets.
inline Effects takeEffects(Midend& m)
{
    const Effects e = m.owed;
    m.owed = Effects{};
    return e;
}
