/*
 * Turns a daily record's text into a DailyRecord and back, and replays one on a Game of its own.
 * parseDailyRecord checks the text token by token. replayDailyRecord deals the day through
 * newDailyGame, which reseeds the generator and sets HARD's rules. replayShots then fires each
 * shot with shootBlock and runs it to rest with settleShot, logging each shot's points and the
 * final board as 64 digits.
 */
#include "game/daily.h"

#include "game/board.h"
#include "game/day.h"
#include "game/frame.h"
#include "game/shot.h"

namespace {

const char kSideLetters[] = "TRBL";  // in ShotSide's order

// Bytes of a token fit to quote in a message: printable ASCII, cut short.
std::string quoted(const std::string& token)
{
    // The cut at 24 bytes plus "..." keeps an error short: a 30-byte token shows its first 24
    // bytes, then the ellipsis.
    std::string shown;
    for (char c : token.substr(0, 24)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (token.size() > 24) shown += "...";
    return "'" + shown + "'";
}

bool readDay(const std::string& token, int32_t& day)
{
    // At most nine digits keep the value below 10^9, inside int32_t. Refusing a leading zero gives
    // each day one spelling, the one dailyRecordText writes back.
    if (token.empty() || token.size() > 9 || token[0] == '0') return false;
    int64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    day = static_cast<int32_t>(value);
    return true;
}

bool readShot(const std::string& token, DailyShot& shot)
{
    if (token.size() != 2 || token[1] < '1' || token[1] > '8') return false;
    // A side is the index of its letter in kSideLetters: "B3" takes the side whose position holds
    // 'B', lane 3.
    for (int side = Top; side <= Left; ++side) {
        if (token[0] == kSideLetters[side]) {
            shot.side = static_cast<ShotSide>(side);
            shot.lane = token[1] - '0';
            return true;
        }
    }
    return false;
}

}  // namespace

void settleShot(Game& gs)
{
    // At most four steps, stopping early once the shot resolves and shotActive drops to 0; each
    // occupied cell, row by row, slides until slideCell reports no more movement.
    for (int step = 0; step < 4 && gs.shotActive != 0; ++step) {
        for (int row = 0; row < kBoardSize; ++row) {
            for (int column = 0; column < kBoardSize; ++column) {
                if (gs.board[column][row].color <= 0) continue;
                while (slideCell(gs, column, row)) {
                }
            }
        }
        advanceShot(gs, false, kQuiet);
    }
}

uint32_t dailySeed(int32_t day)
{
    // Pinned for ever: MurmurHash3's 32-bit finaliser of the day number
    // XOR 0x51A7D00D. Changing a constant here changes every past day.
    uint32_t h = static_cast<uint32_t>(day) ^ 0x51A7D00Du;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

void newDailyGame(Game& gs, int32_t day)
{
    gs.screen = Playing;
    // mode is set before newGame, which reads it, and the reseed comes before it so the deal and
    // queue draw from the day's sequence.
    gs.mode = Hard;
    gs.dailyDeal = true;
    gs.random.reseed(dailySeed(day));
    newGame(gs);
}

std::string dailyShotText(DailyShot shot)
{
    // Out of range (only a record built in code can be) reads as "?".
    if (shot.side < Top || shot.side > Left || shot.lane < 1 || shot.lane > 8) return "?";
    // '0' + lane gives the digits '1' to '8'.
    return std::string(1, kSideLetters[shot.side]) + static_cast<char>('0' + shot.lane);
}

std::string dailyRecordText(const DailyRecord& record)
{
    std::string text = "QD1 " + std::to_string(record.day);
    for (const DailyShot& shot : record.shots) text += " " + dailyShotText(shot);
    return text;
}

bool parseDailyRecord(const std::string& input, DailyRecord& record, std::string& error)
{
    // Clearing first means a failed parse leaves only what was read before the fault.
    record = DailyRecord{};
    if (input.size() > kMaxDailyRecordBytes) {
        error = "the record is longer than " + std::to_string(kMaxDailyRecordBytes) + " bytes";
        return false;
    }
    std::string text = input;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // One "\n" and then one "\r" are stripped, so "\r\n" and a lone "\r" both end the text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) {
        error = "the record is empty";
        return false;
    }

    // Split at single spaces; an empty token is a doubled, leading or
    // trailing space.
    std::vector<std::string> tokens;
    size_t from = 0;
    for (;;) {
        const size_t space = text.find(' ', from);
        tokens.push_back(text.substr(from, space == std::string::npos ? std::string::npos : space - from));
        if (space == std::string::npos) break;
        from = space + 1;
    }

    // tokens always holds at least one entry here, since the text is not empty.
    const std::string& tag = tokens[0];
    if (tag != "QD1") {
        // "QD2" passes this test and is reported as an unknown version; "QDX" or "QD" is reported
        // as not being a daily record.
        const bool versioned = tag.size() > 2 && tag.compare(0, 2, "QD") == 0 &&
                               tag.find_first_not_of("0123456789", 2) == std::string::npos;
        error = versioned ? "unknown record version " + quoted(tag)
                          : "not a daily record: it must begin with 'QD1', not " + quoted(tag);
        return false;
    }
    if (tokens.size() < 2) {
        error = "the record has no day";
        return false;
    }
    if (!readDay(tokens[1], record.day) || record.day < kFirstDailyDay || record.day > kLastDailyDay) {
        record.day = 0;
        error = "bad day " + quoted(tokens[1]) + ": a number from 1 to " + std::to_string(kLastDailyDay);
        return false;
    }
    // tokens.size() is at least 2 here, so the subtraction cannot wrap.
    if (tokens.size() - 2 > kMaxDailyShots) {
        error = "more than " + std::to_string(kMaxDailyShots) + " shots";
        return false;
    }
    for (size_t k = 2; k < tokens.size(); ++k) {
        DailyShot shot;
        if (!readShot(tokens[k], shot)) {
            // Token k is shot k - 1, counting from 1: token 2 is shot 1.
            error = "shot " + std::to_string(k - 1) + ": " +
                    (tokens[k].empty() ? std::string("an empty shot (spaces must be single)") : quoted(tokens[k])) +
                    " is not a side T, R, B or L followed by a lane 1 to 8";
            return false;
        }
        record.shots.push_back(shot);
    }
    error.clear();
    return true;
}

std::string dailyBoardText(const Game& game)
{
    std::string text;
    text.reserve(64);
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const BlockColor c = game.board[column][row].color;
            // A colour outside 0..kBlockColors is written as '0', so the text stays 64 digits from
            // '0' up.
            text += static_cast<char>('0' + (c >= 0 && c <= kBlockColors ? c : 0));
        }
    }
    return text;
}

DailyReplay replayDailyRecord(const DailyRecord& record)
{
    DailyReplay result;
    result.day = record.day;
    // The parser's day and shot-count checks are repeated for records built in code.
    if (record.day < kFirstDailyDay || record.day > kLastDailyDay) {
        result.error = "bad day " + std::to_string(record.day);
        return result;
    }
    if (record.shots.size() > kMaxDailyShots) {
        result.error = "more than " + std::to_string(kMaxDailyShots) + " shots";
        return result;
    }
    Game start;
    newDailyGame(start, record.day);
    result = replayShots(start, record.shots);
    // replayShots leaves day at 0, so it is restored after the assignment.
    result.day = record.day;
    return result;
}

DailyReplay replayShots(const Game& start, const std::vector<DailyShot>& shots)
{
    DailyReplay result;
    // Shots built in code rather than parsed get the parser's checks.
    for (size_t k = 0; k < shots.size(); ++k) {
        const DailyShot shot = shots[k];
        if (shot.side < Top || shot.side > Left || shot.lane < 1 || shot.lane > 8) {
            result.error = "shot " + std::to_string(k + 1) + " is not a side T, R, B or L followed by a lane 1 to 8";
            return result;
        }
    }

    result.game = start;
    Game& gs = result.game;
    result.shotPoints.reserve(shots.size());
    result.ok = true;
    for (size_t k = 0; k < shots.size(); ++k) {
        const DailyShot shot = shots[k];
        const auto named = [&] { return "shot " + std::to_string(k + 1) + " (" + dailyShotText(shot) + ")"; };
        if (gs.screen != Playing) {
            result.ok = false;
            result.error = named() + " comes after the game ended";
            break;
        }
        const int32_t before = gs.score;
        shootBlock(gs, shot.side, shot.lane, 0, kQuiet);
        // A shot that leaves shotActive at 0 was refused; the loop stops with the game as it then
        // stands.
        if (gs.shotActive == 0) {
            result.ok = false;
            result.error = named() + " goes into an empty lane";
            break;
        }
        settleShot(gs);
        // A shot's points are the score it added: 1200 before and 1500 after logs 300.
        result.shotPoints.push_back(gs.score - before);
    }
    result.score = gs.score;
    result.shots = static_cast<int32_t>(result.shotPoints.size());
    result.ended = gs.screen == GameOver;
    // cleared is true only when no block is left on the board.
    result.cleared = gs.blocksOnBoard < 1;
    result.board = dailyBoardText(gs);
    return result;
}

DailyReplay replayDaily(const std::string& text)
{
    DailyRecord record;
    std::string error;
    if (!parseDailyRecord(text, record, error)) {
        DailyReplay result;
        // On a parse failure the day is whatever the parser read, 0 when it was unreadable.
        result.day = record.day;
        result.error = error;
        return result;
    }
    return replayDailyRecord(record);
}
