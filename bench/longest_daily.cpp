// Searches days for a long daily game, to give bench_daily a record near
// the longest possible (33 shots: 32 that each add one block and clear
// three, then the miss that ends it). Run once by hand, not in CI:
//
//   longest_daily FIRST_DAY LAST_DAY [BEAM]
//
// For each day a beam search over the 32 lanes: a game lasts longest when
// each shot clears as few blocks as it can, so the beam keeps the games
// with the most blocks left, one per board and queue. (Ranking by the
// lanes left that score as well found shorter games for the same time.) Prints each day's
// longest game as it goes and the longest found at the end; the record is
// checked by replaying it as --verify-daily does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/daily.h"
#include "game/frame.h"
#include "game/shot.h"

namespace {

struct Node {
    Game game;
    std::vector<DailyShot> shots;
    int32_t rank = 0;
};

std::string key(const Game& r)
{
    std::string k;
    k.reserve(kBoardSize * kBoardSize + 2);
    for (int c = 0; c < kBoardSize; ++c) {
        for (int row = 0; row < kBoardSize; ++row) k += static_cast<char>('0' + r.board[c][row].color);
    }
    k += static_cast<char>('0' + r.nextColor);
    k += static_cast<char>('0' + r.afterNextColor);
    return k;
}

// The longest game of the day the beam finds.
std::vector<DailyShot> longestOf(int32_t day, size_t beam)
{
    Game start;
    newDailyGame(start, day);
    std::vector<Node> nodes{Node{start, {}}};
    std::vector<DailyShot> best;
    while (!nodes.empty()) {
        std::vector<Node> next;
        std::unordered_set<std::string> seen;
        for (const Node& node : nodes) {
            for (int side = Top; side <= Left; ++side) {
                for (int lane = 1; lane <= 8; ++lane) {
                    Game game = node.game;
                    shootBlock(game, side, lane, 0, kQuiet);
                    if (game.shotActive == 0) continue;  // an empty lane is refused
                    settleShot(game);
                    std::vector<DailyShot> shots = node.shots;
                    shots.push_back(DailyShot{static_cast<ShotSide>(side), lane});
                    const bool over = game.screen != Playing;
                    if (shots.size() > best.size()) best = shots;
                    if (over) continue;
                    if (!seen.insert(key(game)).second) continue;
                    next.push_back(Node{game, std::move(shots), game.blocksOnBoard});
                }
            }
        }
        std::stable_sort(next.begin(), next.end(), [](const Node& a, const Node& b) {
            return a.rank > b.rank;
        });
        if (next.size() > beam) next.resize(beam);
        nodes = std::move(next);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIRST_DAY LAST_DAY [BEAM]\n", argv[0]);
        return 2;
    }
    const int32_t first = std::atoi(argv[1]);
    const int32_t last = std::atoi(argv[2]);
    const size_t beam = argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 64;
    std::string longest;
    size_t longestShots = 0;
    for (int32_t day = first; day <= last; ++day) {
        const std::vector<DailyShot> shots = longestOf(day, beam);
        const std::string record = dailyRecordText(DailyRecord{day, shots});
        const DailyReplay check = replayDaily(record);
        std::printf("%d %zu %s%s\n", day, shots.size(), record.c_str(),
                    check.ok && check.ended ? "" : (check.ok ? " (does not end)" : " (does not replay!)"));
        std::fflush(stdout);
        if (check.ok && shots.size() > longestShots) {
            longestShots = shots.size();
            longest = record;
        }
    }
    std::printf("longest: %zu shots: %s\n", longestShots, longest.c_str());
    return 0;
}
