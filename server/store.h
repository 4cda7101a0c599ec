#pragma once
// What the API asks of a database, with two engines behind it: SQLite
// (server/sqlite_store.cpp) for one process, PostgreSQL (server/pg_store.cpp)
// for several. Every operation either does its whole work or throws
// StoreError, which the API answers with 503. What both engines must agree
// on is written once here.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StoredResult {
    int32_t day = 0;
    std::string name;
    int32_t score = 0;
    int32_t shots = 0;
    std::string record;
    int64_t rank = 0;  // 1 is the best of its day
    int64_t of = 0;    // ranked results of that day
    int64_t below = 0; // results of that day with a strictly lower score (find only)
};

struct TopRow {
    int64_t rank = 0;
    std::string name;
    int32_t score = 0;
    int32_t shots = 0;
};

struct NewResult {
    int32_t day = 0;
    std::string playerHash;  // HMAC of the player's key, raw bytes
    std::string name;
    int32_t score = 0;
    int32_t shots = 0;
    std::string record;
    int64_t postedAt = 0;     // Unix seconds
    std::string capBucket;    // the client address's cap for new results; "" for none
    int64_t cap = 0;          // 0: no cap
};

// How many results of a day hold one score.
struct ScoreCount {
    int32_t score = 0;
    int64_t count = 0;
};

enum class PostOutcome { Stored, AlreadyPosted, Capped };

// The caps of days before this are of no more use: a day closes 48 hours
// after it ends, so three days after the newest day posted for, every day
// before it is closed for certain.
inline int64_t capsNeededFrom(int32_t newestDay) { return int64_t(newestDay) - 3; }

// The HMAC secret as read from a database: throws unless it is there and
// long enough.
void checkSecret(const std::string& secret);
// Throws when the database's schema is newer than the engine's.
void checkSchemaVersion(int64_t found, int64_t ours);

class Store {
public:
    virtual ~Store() = default;
    // The HMAC secret, made once when the schema was created.
    virtual std::string secret() = 0;
    // "ok", or what is wrong with the database, as a client may see it.
    virtual std::string health() = 0;
    // A small write, committed as a result would be; throws StoreError
    // when the database cannot take one (a full disk).
    virtual void probeWrite(int64_t now) = 0;
    // Stores the player's first result of the day and names the player;
    // `out` is then that result with its rank, or the stored one when the
    // player had posted already.
    virtual PostOutcome post(const NewResult& result, StoredResult& out) = 0;
    virtual std::vector<TopRow> top(int32_t day, int limit) = 0;
    // The day's results by score, any order.
    virtual std::vector<ScoreCount> scoreCounts(int32_t day) = 0;
    virtual bool find(int32_t day, const std::string& playerHash, StoredResult& out) = 0;
    virtual void rename(const std::string& playerHash, const std::string& name) = 0;
    // Results deleted.
    virtual int64_t removePlayer(const std::string& playerHash) = 0;
    // An operator's removal of every result posted under `name`, exactly
    // as shown; the results removed.
    virtual int64_t removeName(const std::string& name) = 0;
    // A consistent copy of the store made while it serves, into a new
    // file at `path`.
    virtual void backup(const std::string& path) = 0;
};

// "sqlite:PATH" or "postgresql://..." (libpq's URI). Throws StoreError
// with a message a person can act on.
std::unique_ptr<Store> openStore(const std::string& url);
std::unique_ptr<Store> openSqliteStore(const std::string& path);
std::unique_ptr<Store> openPostgresStore(const std::string& url);
// The URL with any password in it replaced, for messages and logs.
std::string redactDatabaseUrl(std::string url);
// A message that may quote the URL (libpq's own do) with the URL and its
// password, as written or percent-decoded, replaced.
std::string redactMessage(std::string message, const std::string& url);
