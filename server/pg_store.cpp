// The engine for several server processes behind a load balancer: one
// PostgreSQL database, a small pool of connections per process. What must
// hold across processes is held by the database itself: a unique
// constraint keeps one result per player and day, and the limit counts are
// conditional upserts, so two processes never both take the last use.
#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "server/crypto.h"
#include "server/store.h"

namespace {

constexpr int kSchemaVersion = 2;
// Any fixed number will do: every quarv-server agrees on it, so only one
// of them migrates at a time.
constexpr int64_t kMigrationLock = 0x517561727631LL;
constexpr size_t kMaxConnections = 8;
// After a failed connect, requests answer 503 at once for this long rather
// than each waiting on a database that is away.
constexpr auto kRetryAfterFailure = std::chrono::milliseconds(500);
constexpr auto kWaitForConnection = std::chrono::seconds(5);

std::string hex(const std::string& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::string unhex(const std::string& text) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(char(digit(text[i]) * 16 + digit(text[i + 1])));
    return out;
}

// libpq's messages run over several lines; a log line and a health answer
// want one.
std::string oneLine(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

// Connection failures whose connection is of no more use: class 08
// (connection exception) and 57 (the server shutting down, the session
// terminated).
bool lostConnection(const pqxx::sql_error& e) {
    const std::string state = e.sqlstate();
    return state.compare(0, 2, "08") == 0 || state.compare(0, 2, "57") == 0;
}

class PgStore : public Store {
public:
    explicit PgStore(const std::string& url) : shown_(redactMessage(url, url)) {
        conninfo_ = url;
        // A database host that does not answer must not hold a request for
        // libpq's default of forever.
        if (url.find("connect_timeout=") == std::string::npos)
            conninfo_ += (url.find('?') == std::string::npos ? "?" : "&") + std::string("connect_timeout=5");
        std::unique_ptr<pqxx::connection> first;
        try {
            first = connect();
            migrate(*first);
        } catch (const std::exception& e) {
            // libpq's own text included: a malformed URL is quoted whole.
            throw StoreError("cannot use the database " + shown_ + ": " + tell(e.what()));
        }
        idle_.push_back(std::move(first));
        open_ = 1;
    }

    std::string secret() override { return secret_; }

    // The answer is public: it says that the database is away, not where
    // it lives; the log says why.
    std::string health() override {
        try {
            run([](pqxx::connection& c) {
                pqxx::nontransaction n(c);
                n.exec("SELECT 1");
                return 0;
            });
            return "ok";
        } catch (const StoreError&) {
            return "unavailable";
        }
    }

    PostOutcome post(const NewResult& r, StoredResult& out) override {
        return run([&](pqxx::connection& c) {
            pqxx::work w(c);
            // A second post of the player's, from this process or another,
            // waits here for the first to commit and then inserts nothing.
            pqxx::result ins = w.exec_params(
                "INSERT INTO results(day, player, name, score, shots, record, posted_at)"
                " VALUES($1, decode($2, 'hex'), $3, $4, $5, $6, $7)"
                " ON CONFLICT (day, player) DO NOTHING RETURNING id",
                r.day, hex(r.playerHash), r.name, r.score, r.shots, r.record, r.postedAt);
            if (ins.empty()) {
                if (!findIn(w, r.day, r.playerHash, out))
                    throw StoreError("the player's result went while it was being read");
                return PostOutcome::AlreadyPosted;
            }
            if (r.cap > 0) {
                if (!takeIn(w, r.capBucket, r.day, r.cap)) return PostOutcome::Capped;  // rolls back
                pruneCaps(w, capsNeededFrom(r.day));
            }
            w.exec_params(
                "INSERT INTO players(player, name) VALUES(decode($1, 'hex'), $2)"
                " ON CONFLICT (player) DO UPDATE SET name = excluded.name",
                hex(r.playerHash), r.name);
            findIn(w, r.day, r.playerHash, out);
            w.commit();
            return PostOutcome::Stored;
        });
    }

    void probeWrite(int64_t now) override {
        run([&](pqxx::connection& c) {
            pqxx::work w(c);
            w.exec_params("INSERT INTO meta(key, value) VALUES('health_written', decode($1, 'hex'))"
                          " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                          hex(std::to_string(now)));
            w.commit();
            return 0;
        });
    }

    std::vector<ScoreCount> scoreCounts(int32_t day) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            pqxx::result res = n.exec_params(
                "SELECT score, sum(n) FROM day_scores WHERE day = $1 GROUP BY score HAVING sum(n) > 0", day);
            std::vector<ScoreCount> counts;
            for (const auto& row : res) counts.push_back({row[0].as<int32_t>(), row[1].as<int64_t>()});
            return counts;
        });
    }

    std::vector<TopRow> top(int32_t day, int limit) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            pqxx::result res = n.exec_params(
                "SELECT name, score, shots FROM results WHERE day = $1 ORDER BY score DESC, id ASC LIMIT $2",
                day, limit);
            std::vector<TopRow> rows;
            for (const auto& row : res) {
                TopRow t;
                t.rank = int64_t(rows.size()) + 1;
                t.name = row[0].as<std::string>();
                t.score = row[1].as<int32_t>();
                t.shots = row[2].as<int32_t>();
                rows.push_back(t);
            }
            return rows;
        });
    }

    bool find(int32_t day, const std::string& playerHash, StoredResult& out) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            return findIn(n, day, playerHash, out);
        });
    }

    void rename(const std::string& playerHash, const std::string& name) override {
        run([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            n.exec_params(
                "INSERT INTO players(player, name) VALUES(decode($1, 'hex'), $2)"
                " ON CONFLICT (player) DO UPDATE SET name = excluded.name",
                hex(playerHash), name);
            return 0;
        });
    }

    int64_t removePlayer(const std::string& playerHash) override {
        return run([&](pqxx::connection& c) {
            pqxx::work w(c);
            pqxx::result del = w.exec_params("DELETE FROM results WHERE player = decode($1, 'hex')", hex(playerHash));
            w.exec_params("DELETE FROM players WHERE player = decode($1, 'hex')", hex(playerHash));
            w.commit();
            return int64_t(del.affected_rows());
        });
    }

    int64_t removeName(const std::string& name) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            return int64_t(n.exec_params("DELETE FROM results WHERE name = $1", name).affected_rows());
        });
    }

    void backup(const std::string&) override {
        throw StoreError(
            "--backup copies an SQLite store; back a PostgreSQL database up with its own tools, "
            "for example: pg_dump --format=custom --file=scores.dump DBNAME");
    }

private:
    // libpq's messages may quote the URL, password and all.
    std::string tell(const std::string& message) const {
        return redactMessage(oneLine(redactMessage(message, conninfo_)), conninfo_);
    }

    // A connection lent to one operation; given back to the pool unless it
    // broke.
    struct Lease {
        PgStore& store;
        std::unique_ptr<pqxx::connection> conn;
        bool reused = false;
        ~Lease() { store.giveBack(std::move(conn)); }
    };

    std::unique_ptr<pqxx::connection> connect() {
        auto c = std::make_unique<pqxx::connection>(conninfo_);
        // A statement that hangs (a lock held by a stuck client) gives a 503,
        // not a thread lost for good.
        c->set_variable("statement_timeout", "10000");
        return c;
    }

    std::unique_ptr<pqxx::connection> acquire(bool& reused) {
        std::unique_lock<std::mutex> lock(poolMutex_);
        if (!poolFree_.wait_for(lock, kWaitForConnection,
                                [&] { return !idle_.empty() || open_ < kMaxConnections; }))
            throw StoreError("database unavailable: every connection is busy");
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            reused = true;
            return c;
        }
        if (std::chrono::steady_clock::now() < retryAt_) throw StoreError(lastFault_);
        ++open_;
        lock.unlock();
        try {
            reused = false;
            auto c = connect();
            if (away_.exchange(false)) std::fprintf(stderr, "quarv-server: the database is back\n");
            return c;
        } catch (const std::exception& e) {
            lock.lock();
            --open_;
            retryAt_ = std::chrono::steady_clock::now() + kRetryAfterFailure;
            lastFault_ = "database unavailable: " + tell(e.what());
            // Once per outage, not once per request.
            if (!away_.exchange(true)) std::fprintf(stderr, "quarv-server: %s\n", lastFault_.c_str());
            poolFree_.notify_one();
            throw StoreError(lastFault_);
        }
    }

    void giveBack(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard<std::mutex> lock(poolMutex_);
        if (c && c->is_open())
            idle_.push_back(std::move(c));
        else
            --open_;
        poolFree_.notify_one();
    }

    // After one connection was lost the idle ones most likely were too
    // (the database restarted): close them rather than fail on each.
    void dropIdle() {
        std::lock_guard<std::mutex> lock(poolMutex_);
        open_ -= idle_.size();
        idle_.clear();
        poolFree_.notify_all();
    }

    // Runs one operation on a pooled connection. A pooled connection found
    // broken is replaced and the operation tried once more: its
    // transaction cannot have committed. Everything else the database
    // throws becomes a StoreError, which the API answers with 503.
    template <class F>
    auto run(F&& operation) -> decltype(operation(std::declval<pqxx::connection&>())) {
        for (int attempt = 0;; ++attempt) {
            bool reused = false;
            // Only a connection acquired is given back (or counted out).
            Lease lease{*this, acquire(reused), reused};
            bool retry = false;
            try {
                return operation(*lease.conn);
            } catch (const pqxx::in_doubt_error& e) {
                // The commit may or may not have happened; a retried post
                // finds out through its 409.
                lease.conn.reset();
                throw StoreError("database unavailable: " + tell(e.what()));
            } catch (const pqxx::broken_connection& e) {
                lease.conn.reset();
                dropIdle();
                if (!lease.reused || attempt > 0) throw StoreError("database unavailable: " + tell(e.what()));
                retry = true;
            } catch (const pqxx::sql_error& e) {
                if (!lostConnection(e)) throw StoreError("database: " + tell(e.what()));
                lease.conn.reset();
                dropIdle();
                if (!lease.reused || attempt > 0) throw StoreError("database unavailable: " + tell(e.what()));
                retry = true;
            } catch (const pqxx::failure& e) {
                if (!lease.conn->is_open()) lease.conn.reset();
                throw StoreError("database: " + tell(e.what()));
            } catch (const pqxx::usage_error& e) {
                lease.conn.reset();
                throw StoreError("database: " + tell(e.what()));
            }
            if (!retry) break;
        }
        throw StoreError("database unavailable");
    }

    void migrate(pqxx::connection& c) {
        pqxx::work w(c);
        // Held to the end of this transaction: a second server starting at
        // the same moment waits here, then finds the schema made.
        w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        w.exec("CREATE TABLE IF NOT EXISTS schema_version(version integer NOT NULL)");
        pqxx::result v = w.exec("SELECT coalesce(max(version), 0) FROM schema_version");
        int version = v[0][0].as<int>();
        checkSchemaVersion(version, kSchemaVersion);
        if (version < 1) {
            w.exec("CREATE TABLE meta(key text PRIMARY KEY, value bytea NOT NULL)");
            w.exec("CREATE TABLE players(player bytea PRIMARY KEY, name text NOT NULL)");
            // id orders a day's ties: the earlier result first. The unique
            // constraint is what keeps one result per player and day when
            // several processes post at once.
            w.exec("CREATE TABLE results(id bigserial PRIMARY KEY,"
                   " day integer NOT NULL, player bytea NOT NULL, name text NOT NULL,"
                   " score integer NOT NULL, shots integer NOT NULL, record text NOT NULL,"
                   " posted_at bigint NOT NULL, CONSTRAINT one_result_a_day UNIQUE(day, player))");
            w.exec("CREATE INDEX results_rank ON results(day, score DESC, id)");
            w.exec("CREATE INDEX results_player ON results(player)");
            w.exec("CREATE INDEX results_name ON results(name)");
            // Caps count by the result's day. rates, by the minute, is no
            // longer written (the rate is counted in memory); it stays so
            // that older servers, which count there, can share the database.
            w.exec("CREATE TABLE rates(bucket bytea NOT NULL, period bigint NOT NULL,"
                   " count bigint NOT NULL, PRIMARY KEY(bucket, period))");
            w.exec("CREATE INDEX rates_period ON rates(period)");
            w.exec("CREATE TABLE caps(bucket bytea NOT NULL, period bigint NOT NULL,"
                   " count bigint NOT NULL, PRIMARY KEY(bucket, period))");
            w.exec("CREATE INDEX caps_period ON caps(period)");
            w.exec_params("INSERT INTO meta(key, value) VALUES('hmac_secret', decode($1, 'hex'))",
                          hex(randomBytes(32)));
            w.exec("INSERT INTO schema_version(version) VALUES(1)");
        }
        if (version < 2) {
            // How many results of a day hold each score, kept by a trigger,
            // so that a rank sums over the day's distinct scores rather
            // than counting its results. Each connection counts into a
            // stripe of its own (its backend's pid), so that posts of one
            // score through several connections do not wait for each
            // other's commits on one row; a stripe may go below 0, only
            // the sum means anything.
            w.exec("CREATE TABLE day_scores(day integer NOT NULL, score integer NOT NULL, stripe integer NOT NULL,"
                   " n bigint NOT NULL, PRIMARY KEY(day, score, stripe))");
            w.exec("INSERT INTO day_scores(day, score, stripe, n)"
                   " SELECT day, score, 0, count(*) FROM results GROUP BY day, score");
            w.exec("CREATE FUNCTION day_scores_count() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                   " IF TG_OP = 'INSERT' THEN"
                   "  INSERT INTO day_scores(day, score, stripe, n) VALUES(NEW.day, NEW.score, pg_backend_pid() % 16, 1)"
                   "  ON CONFLICT (day, score, stripe) DO UPDATE SET n = day_scores.n + 1;"
                   " ELSE"
                   "  INSERT INTO day_scores(day, score, stripe, n) VALUES(OLD.day, OLD.score, pg_backend_pid() % 16, -1)"
                   "  ON CONFLICT (day, score, stripe) DO UPDATE SET n = day_scores.n - 1;"
                   " END IF; RETURN NULL; END $$");
            w.exec("CREATE TRIGGER day_scores_count AFTER INSERT OR DELETE ON results"
                   " FOR EACH ROW EXECUTE FUNCTION day_scores_count()");
            w.exec("INSERT INTO schema_version(version) VALUES(2)");
        }
        pqxx::result s = w.exec("SELECT encode(value, 'hex') FROM meta WHERE key = 'hmac_secret'");
        secret_ = s.empty() ? std::string() : unhex(s[0][0].as<std::string>());
        checkSecret(secret_);
        w.commit();
    }

    static bool findIn(pqxx::transaction_base& t, int32_t day, const std::string& playerHash, StoredResult& out) {
        // Better scores from the per-score counts; equal ones posted
        // earlier through the rank index.
        pqxx::result res = t.exec_params(
            "SELECT r.name, r.score, r.shots, r.record,"
            " (SELECT coalesce(sum(s.n), 0) FROM day_scores s WHERE s.day = r.day AND s.score > r.score) +"
            " (SELECT count(*) FROM results o WHERE o.day = r.day AND o.score = r.score AND o.id < r.id),"
            " (SELECT coalesce(sum(s.n), 0) FROM day_scores s WHERE s.day = r.day),"
            " (SELECT coalesce(sum(s.n), 0) FROM day_scores s WHERE s.day = r.day AND s.score < r.score)"
            " FROM results r WHERE r.day = $1 AND r.player = decode($2, 'hex')",
            day, hex(playerHash));
        if (res.empty()) return false;
        const auto row = res[0];
        out.day = day;
        out.name = row[0].as<std::string>();
        out.score = row[1].as<int32_t>();
        out.shots = row[2].as<int32_t>();
        out.record = row[3].as<std::string>();
        out.rank = row[4].as<int64_t>() + 1;
        out.of = row[5].as<int64_t>();
        out.below = row[6].as<int64_t>();
        return true;
    }

    // One more new result of a cap bucket, counted only while below the
    // limit; the row lock makes the test and the count one step across
    // processes.
    static bool takeIn(pqxx::transaction_base& t, const std::string& bucket, int64_t day, int64_t limit) {
        pqxx::result res = t.exec_params(
            "INSERT INTO caps(bucket, period, count) VALUES(decode($1, 'hex'), $2, 1)"
            " ON CONFLICT (bucket, period) DO UPDATE SET count = caps.count + 1"
            " WHERE caps.count < $3 RETURNING count",
            hex(bucket), day, limit);
        return !res.empty();
    }

    // Drops the counts of days before `before`, once per day and process
    // rather than on every post.
    void pruneCaps(pqxx::transaction_base& t, int64_t before) {
        int64_t last = prunedCaps_.load();
        if (before <= last || !prunedCaps_.compare_exchange_strong(last, before)) return;
        t.exec_params("DELETE FROM caps WHERE period < $1", before);
    }

    std::string conninfo_;
    std::string shown_;
    std::string secret_;

    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    size_t open_ = 0;  // connections idle or lent
    std::chrono::steady_clock::time_point retryAt_{};
    std::string lastFault_;
    std::atomic<bool> away_{false};

    std::atomic<int64_t> prunedCaps_{-1};
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url) {
    return std::make_unique<PgStore>(url);
}
