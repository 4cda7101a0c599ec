// Plays daily records for the score server's tests with the game's own
// replay: `server_records DAY COUNT` prints COUNT lines
// "<score> <shots> <ended> <record>", each game trying lanes in an order of
// its own, so the records differ.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/daily.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: server_records DAY COUNT\n");
        return 2;
    }
    const int day = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    static const char kSides[4] = {'T', 'R', 'B', 'L'};
    for (int game = 0; game < count; ++game) {
        std::string record = "QD1 " + std::to_string(day);
        DailyReplay last = replayDaily(record);
        if (!last.ok) {
            std::fprintf(stderr, "day %d: %s\n", day, last.error.c_str());
            return 1;
        }
        // Each step takes the best-scoring shot that keeps the game going,
        // the order of the lanes tried differing by game; a game ends when
        // every shot would end it.
        while (!last.ended && last.shots < 40) {
            std::string pick;
            DailyReplay picked;
            bool pickedEnds = true;
            for (int k = 0; k < 32; ++k) {
                int c = (k * 7 + game * 5) % 32;
                std::string next = record + " " + kSides[c / 8] + std::to_string(c % 8 + 1);
                DailyReplay r = replayDaily(next);
                if (!r.ok) continue;
                bool better = pick.empty() || (pickedEnds && !r.ended) ||
                              (pickedEnds == r.ended && r.score > picked.score);
                if (better) {
                    pick = next;
                    picked = r;
                    pickedEnds = r.ended;
                }
            }
            if (pick.empty()) break;
            record = pick;
            last = picked;
        }
        std::printf("%d %d %d %s\n", last.score, last.shots, last.ended ? 1 : 0, record.c_str());
    }
    return 0;
}
