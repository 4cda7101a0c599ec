// What the desktop rules make of a save, for the browser test to compare
// with the page: loads SAVE_DIR/hiscore.dat the way start-up does, fires one
// shot if one is given and runs frames until it has resolved, and writes the
// resulting save text to OUT. The seed lets the test run it twice and keep
// only the lines that do not depend on the random generator.
//
// With --script it plays a scripted game (app/script.h) from SEED instead,
// as the page does, and writes its save text to OUT.
//
// With --daily it replays a daily record (game/daily.h) and prints the board
// it leaves, the score, the shots, whether it ended and the share line, one
// a line: what the page and the real game must show of the same record.
//
// usage: web_expected_save SAVE_DIR OUT SEED [SIDE LANE POINTER]
//        web_expected_save --script SEED SCRIPT OUT
//        web_expected_save --daily RECORD
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "app/script.h"
#include "app/tick.h"
#include "game/daily.h"
#include "midend/daily_play.h"
#include "game/daily_stats.h"
#include "game/shot.h"
#include "game/state.h"
#include "persist/save.h"
#include "render/presentation.h"
#include "persist/save_format.h"

int main(int argc, char** argv)
{
    // The game this run plays, on the wall clock, the tick count standing
    // still: only the shot's frames move it, and they count no time.
    const auto owned = std::make_unique<Midend>();
    Midend& m = *owned;
    Presentation p;
    const Now now{0, static_cast<int64_t>(std::time(nullptr))};

    if (argc == 5 && std::string(argv[1]) == "--script") {
        const bool known = playScript(m, p, now, static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
        std::ofstream out(argv[4], std::ios::binary);
        out << writeSaveText(m.game, regularRules(m));
        return known && out ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--daily") {
        const DailyReplay replay = replayDaily(argv[2]);
        if (!replay.ok) {
            std::fprintf(stderr, "%s\n", replay.error.c_str());
            return 1;
        }
        // The share text last, over as many lines as it takes; the record
        // alone has no streak and no link (the test's pages have neither).
        std::printf("%s\n%d\n%d\n%s\n%s\n", replay.board.c_str(), static_cast<int>(replay.score),
                    static_cast<int>(replay.shots), replay.ended ? "ended" : "playing",
                    shareLine(replay.day, replay.score, replay.shotPoints, 0, "").c_str());
        return 0;
    }
    if (argc != 4 && argc != 7) {
        std::fprintf(stderr, "usage: %s SAVE_DIR OUT SEED [SIDE LANE POINTER]\n"
                             "       %s --script SEED SCRIPT OUT\n"
                             "       %s --daily RECORD\n", argv[0], argv[0], argv[0]);
        return 2;
    }
    setSaveDirectory(std::string(argv[1]) + "/");
    m.game.random.reseed(static_cast<unsigned>(std::atoi(argv[3])));
    loadGame(m.game);

    if (argc == 7) {
        shootBlock(m.game, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), liveEffects(m));
        // A shot resolves in a few hundred frames; the bound only stops a
        // broken rule from hanging the test.
        for (int frame = 0; frame < 100000; ++frame) {
            if (m.game.shotActive == 0 && m.game.busy == 0) break;
            runTick(m, p, now, nullptr);
        }
    }

    std::ofstream out(argv[2], std::ios::binary);
    out << writeSaveText(m.game, regularRules(m));
    return out ? 0 : 1;
}
