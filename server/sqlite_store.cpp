// The embedded engine: one connection, one writer at a time (SQLite has one
// anyway), WAL so readers of other processes are not blocked, and
// synchronous=FULL so a result is on disk before the client hears of it.
// Results that arrive together share one commit, and so one fsync.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "server/crypto.h"
#include "server/store.h"

namespace {

constexpr int kSchemaVersion = 3;

// A connection's prepared statements, kept by their SQL text (string
// literals, so their address is the key): a post runs several, and
// preparing each anew cost more than running it.
struct StatementCache {
    std::unordered_map<const char*, sqlite3_stmt*> statements;
    void clear() {
        for (auto& s : statements) sqlite3_finalize(s.second);
        statements.clear();
    }
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql, StatementCache* cache = nullptr) : db_(db), cache_(cache) {
        if (cache) {
            auto it = cache->statements.find(sql);
            if (it != cache->statements.end()) {
                stmt_ = it->second;
                return;
            }
        }
        if (sqlite3_prepare_v3(db, sql, -1, cache ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
        }
        if (cache) cache->statements.emplace(sql, stmt_);
    }
    ~Statement() {
        if (cache_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        } else {
            sqlite3_finalize(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, int64_t v) {
        check(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    Statement& bindText(int i, const std::string& v) {
        check(sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int i, const std::string& v) {
        check(sqlite3_bind_blob(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    void run() {
        while (step()) {
        }
    }
    int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) {
        const void* p = sqlite3_column_blob(stmt_, col);
        int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::string(static_cast<const char*>(p), size_t(n)) : std::string();
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    StatementCache* cache_;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore : public Store {
public:
    explicit SqliteStore(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open the database " + path + ": " + why);
        }
        // Another process may hold the write lock for a moment.
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
        migrate();
    }
    ~SqliteStore() override {
        cache_.clear();
        sqlite3_close(db_);
    }

    std::string secret() override { return secret_; }

    std::string health() override {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            Statement s(db_, "SELECT count(*) FROM schema_version", &cache_);
            s.step();
            return "ok";
        } catch (const StoreError& e) {
            return e.what();
        }
    }

    // Group commit: the first caller to find no commit under way commits
    // every result queued by then in one transaction; the others wait for
    // it. Nobody returns before the commit holding their result is on disk.
    PostOutcome post(const NewResult& r, StoredResult& out) override {
        Pending mine;
        mine.in = &r;
        mine.out = &out;
        std::unique_lock<std::mutex> queue(queueMutex_);
        queue_.push_back(&mine);
        arrived_.notify_one();
        while (!mine.done) {
            if (committing_) {
                committed_.wait(queue);
                continue;
            }
            committing_ = true;
            // Under load the clients answered by the last commit come back
            // together: a moment's wait for them (far shorter than an
            // fsync) keeps the batches full instead of alternating between
            // one result and the rest. A lone post waits for nobody.
            if (queue_.size() < lastBatch_)
                arrived_.wait_for(queue, std::chrono::microseconds(1500),
                                  [&] { return queue_.size() >= lastBatch_; });
            std::vector<Pending*> batch;
            batch.swap(queue_);
            lastBatch_ = batch.size();
            queue.unlock();
            commitBatch(batch);
            queue.lock();
            committing_ = false;
            committed_.notify_all();
        }
        if (mine.error) std::rethrow_exception(mine.error);
        return mine.outcome;
    }

    void probeWrite(int64_t now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Transaction t(*this);
        Statement s(db_, "INSERT INTO meta(key, value) VALUES('health_written', ?)"
                         " ON CONFLICT(key) DO UPDATE SET value = excluded.value", &cache_);
        s.bind(1, now).run();
        t.commit();
    }

    std::vector<ScoreCount> scoreCounts(int32_t day) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, "SELECT score, n FROM day_scores WHERE day = ?", &cache_);
        s.bind(1, day);
        std::vector<ScoreCount> counts;
        while (s.step()) counts.push_back({int32_t(s.integer(0)), s.integer(1)});
        return counts;
    }

    std::vector<TopRow> top(int32_t day, int limit) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_,
                    "SELECT name, score, shots FROM results WHERE day = ?"
                    " ORDER BY score DESC, id ASC LIMIT ?", &cache_);
        s.bind(1, day).bind(2, limit);
        std::vector<TopRow> rows;
        while (s.step()) {
            TopRow row;
            row.rank = int64_t(rows.size()) + 1;
            row.name = s.text(0);
            row.score = int32_t(s.integer(1));
            row.shots = int32_t(s.integer(2));
            rows.push_back(row);
        }
        return rows;
    }

    bool find(int32_t day, const std::string& playerHash, StoredResult& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return findLocked(day, playerHash, out);
    }

    void rename(const std::string& playerHash, const std::string& name) override {
        std::lock_guard<std::mutex> lock(mutex_);
        upsertPlayer(playerHash, name);
    }

    int64_t removePlayer(const std::string& playerHash) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Transaction t(*this);
        Statement del(db_, "DELETE FROM results WHERE player = ?", &cache_);
        del.bindBlob(1, playerHash).run();
        int64_t n = sqlite3_changes(db_);
        Statement p(db_, "DELETE FROM players WHERE player = ?", &cache_);
        p.bindBlob(1, playerHash).run();
        t.commit();
        return n;
    }

    int64_t removeName(const std::string& name) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement del(db_, "DELETE FROM results WHERE name = ?", &cache_);
        del.bindText(1, name).run();
        return sqlite3_changes(db_);
    }

    void backup(const std::string& path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // A new file only: a backup never overwrites what may be the
        // previous one.
        sqlite3* copy = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        bool fresh = rc == SQLITE_OK;
        if (fresh) {
            Statement tables(copy, "SELECT count(*) FROM sqlite_master");
            fresh = tables.step() && tables.integer(0) == 0;
        }
        if (!fresh) {
            sqlite3_close(copy);
            throw StoreError("the backup " + path + " exists already or cannot be made");
        }
        sqlite3_backup* b = sqlite3_backup_init(copy, "main", db_, "main");
        if (!b) {
            std::string why = sqlite3_errmsg(copy);
            sqlite3_close(copy);
            throw StoreError("backup: " + why);
        }
        // Copies in steps so that a writer of another process is held up
        // only for a step at a time.
        do {
            rc = sqlite3_backup_step(b, 256);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        sqlite3_backup_finish(b);
        std::string why = sqlite3_errmsg(copy);
        sqlite3_close(copy);
        if (rc != SQLITE_DONE) throw StoreError("backup: " + why);
    }

private:
    struct Pending {
        const NewResult* in = nullptr;
        StoredResult* out = nullptr;
        PostOutcome outcome = PostOutcome::Stored;
        std::exception_ptr error;
        bool done = false;
    };

    // One transaction for the whole batch. A result that fails alone (a
    // statement refused) is rolled back to its savepoint and fails alone;
    // a commit that fails fails them all, none being on disk.
    void commitBatch(const std::vector<Pending*>& batch) {
        std::exception_ptr failed;
        try {
            std::lock_guard<std::mutex> lock(mutex_);
            Transaction t(*this);
            bool capped = false;
            for (Pending* p : batch) {
                exec("SAVEPOINT one");
                try {
                    p->outcome = postLocked(*p->in, *p->out);
                    exec("RELEASE one");
                } catch (...) {
                    p->error = std::current_exception();
                    exec("ROLLBACK TO one");
                    exec("RELEASE one");
                }
                if (p->in->cap > 0) capped = true;
            }
            if (capped) {
                int32_t newest = 0;
                for (Pending* p : batch) newest = std::max(newest, p->in->day);
                Statement old(db_, "DELETE FROM caps WHERE window < ?", &cache_);
                old.bind(1, capsNeededFrom(newest)).run();
            }
            t.commit();
        } catch (...) {
            // Whatever it was, every waiter must hear of it: a leader that
            // left without marking its batch done would hold them for ever.
            failed = std::current_exception();
        }
        std::lock_guard<std::mutex> queue(queueMutex_);
        for (Pending* p : batch) {
            if (failed) p->error = failed;
            p->done = true;
        }
    }

    PostOutcome postLocked(const NewResult& r, StoredResult& out) {
        if (findLocked(r.day, r.playerHash, out)) return PostOutcome::AlreadyPosted;
        if (r.cap > 0 && !below(kCaps, r.capBucket, r.day, r.cap)) return PostOutcome::Capped;
        Statement ins(db_,
                      "INSERT INTO results(day, player, name, score, shots, record, posted_at)"
                      " VALUES(?, ?, ?, ?, ?, ?, ?)", &cache_);
        ins.bind(1, r.day).bindBlob(2, r.playerHash).bindText(3, r.name).bind(4, r.score)
            .bind(5, r.shots).bindText(6, r.record).bind(7, r.postedAt).run();
        upsertPlayer(r.playerHash, r.name);
        if (r.cap > 0) count(kCaps, r.capBucket, r.day);
        findLocked(r.day, r.playerHash, out);
        return PostOutcome::Stored;
    }

    struct Transaction {
        explicit Transaction(SqliteStore& s) : store(s) { store.exec("BEGIN IMMEDIATE"); }
        void commit() {
            store.exec("COMMIT");
            done = true;
        }
        ~Transaction() {
            if (!done) sqlite3_exec(store.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        SqliteStore& store;
        bool done = false;
    };

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw StoreError("sqlite: " + why);
        }
    }

    void migrate() {
        Transaction t(*this);
        exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        int version = 0;
        {
            Statement s(db_, "SELECT max(version) FROM schema_version", &cache_);
            if (s.step()) version = int(s.integer(0));
        }
        checkSchemaVersion(version, kSchemaVersion);
        if (version < 1) {
            exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value BLOB NOT NULL)");
            exec("CREATE TABLE players(player BLOB PRIMARY KEY, name TEXT NOT NULL)");
            // id orders a day's ties: the earlier result first.
            exec("CREATE TABLE results(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " day INTEGER NOT NULL, player BLOB NOT NULL, name TEXT NOT NULL,"
                 " score INTEGER NOT NULL, shots INTEGER NOT NULL, record TEXT NOT NULL,"
                 " posted_at INTEGER NOT NULL, UNIQUE(day, player))");
            exec("CREATE INDEX results_rank ON results(day, score DESC, id)");
            exec("CREATE INDEX results_player ON results(player)");
            // Caps count by the result's day. rates, by the minute, is no
            // longer written (the rate is counted in memory); it stays so
            // that older servers, which count there, can share the file.
            exec("CREATE TABLE rates(bucket BLOB NOT NULL, window INTEGER NOT NULL,"
                 " count INTEGER NOT NULL, PRIMARY KEY(bucket, window))");
            exec("CREATE INDEX rates_window ON rates(window)");
            exec("CREATE TABLE caps(bucket BLOB NOT NULL, window INTEGER NOT NULL,"
                 " count INTEGER NOT NULL, PRIMARY KEY(bucket, window))");
            exec("CREATE INDEX caps_window ON caps(window)");
            Statement key(db_, "INSERT INTO meta(key, value) VALUES('hmac_secret', ?)", &cache_);
            key.bindBlob(1, randomBytes(32)).run();
            exec("INSERT INTO schema_version(version) VALUES(1)");
        }
        if (version < 2) {
            // How many results of a day hold each score, kept by triggers,
            // so that a rank costs a sum over the day's distinct scores
            // rather than a count over all its results.
            exec("CREATE TABLE day_scores(day INTEGER NOT NULL, score INTEGER NOT NULL,"
                 " n INTEGER NOT NULL, PRIMARY KEY(day, score DESC)) WITHOUT ROWID");
            exec("INSERT INTO day_scores(day, score, n)"
                 " SELECT day, score, count(*) FROM results GROUP BY day, score");
            exec("CREATE TRIGGER day_scores_add AFTER INSERT ON results BEGIN"
                 " INSERT INTO day_scores(day, score, n) VALUES(new.day, new.score, 1)"
                 " ON CONFLICT(day, score) DO UPDATE SET n = n + 1; END");
            exec("CREATE TRIGGER day_scores_remove AFTER DELETE ON results BEGIN"
                 " UPDATE day_scores SET n = n - 1 WHERE day = old.day AND score = old.score;"
                 " DELETE FROM day_scores WHERE day = old.day AND score = old.score AND n <= 0; END");
            exec("INSERT INTO schema_version(version) VALUES(2)");
        }
        if (version < 3) {
            // Each result keeps how many of its day and score were posted
            // before it (`tie`, deleted ones included), and a deletion
            // leaves its tie in removed_ties: the equal scores before a
            // result are then its tie less the few removed before it, found
            // through an index, however many results share its score.
            exec("ALTER TABLE results ADD COLUMN tie INTEGER NOT NULL DEFAULT 0");
            exec("UPDATE results SET tie = earlier.n FROM (SELECT id, row_number() OVER"
                 " (PARTITION BY day, score ORDER BY id) - 1 AS n FROM results) AS earlier"
                 " WHERE results.id = earlier.id");
            exec("ALTER TABLE day_scores ADD COLUMN posted INTEGER NOT NULL DEFAULT 0");
            exec("UPDATE day_scores SET posted = n");
            exec("CREATE TABLE removed_ties(day INTEGER NOT NULL, score INTEGER NOT NULL, tie INTEGER NOT NULL,"
                 " PRIMARY KEY(day, score, tie)) WITHOUT ROWID");
            exec("DROP TRIGGER day_scores_add");
            exec("DROP TRIGGER day_scores_remove");
            exec("CREATE TRIGGER day_scores_add AFTER INSERT ON results BEGIN"
                 " INSERT INTO day_scores(day, score, n, posted) VALUES(new.day, new.score, 1, 1)"
                 " ON CONFLICT(day, score) DO UPDATE SET n = n + 1, posted = posted + 1;"
                 " UPDATE results SET tie = (SELECT posted - 1 FROM day_scores"
                 "   WHERE day = new.day AND score = new.score) WHERE id = new.id; END");
            // When a score's last result goes, its count and removed ties go
            // with it, and the next result of that score starts again at 0.
            exec("CREATE TRIGGER day_scores_remove AFTER DELETE ON results BEGIN"
                 " INSERT OR IGNORE INTO removed_ties(day, score, tie) VALUES(old.day, old.score, old.tie);"
                 " UPDATE day_scores SET n = n - 1 WHERE day = old.day AND score = old.score;"
                 " DELETE FROM removed_ties WHERE day = old.day AND score = old.score AND"
                 "   NOT EXISTS (SELECT 1 FROM day_scores WHERE day = old.day AND score = old.score AND n > 0);"
                 " DELETE FROM day_scores WHERE day = old.day AND score = old.score AND n <= 0; END");
            exec("INSERT INTO schema_version(version) VALUES(3)");
        }
        Statement s(db_, "SELECT value FROM meta WHERE key = 'hmac_secret'", &cache_);
        secret_ = s.step() ? s.text(0) : std::string();
        checkSecret(secret_);
        t.commit();
    }

    // The rank costs a sum over the day's distinct scores and a look at
    // the few removed ties, never a count over the results of one score.
    bool findLocked(int32_t day, const std::string& playerHash, StoredResult& out) {
        Statement s(db_, "SELECT tie, name, score, shots, record FROM results WHERE day = ? AND player = ?", &cache_);
        s.bind(1, day).bindBlob(2, playerHash);
        if (!s.step()) return false;
        const int64_t tie = s.integer(0);
        out.day = day;
        out.name = s.text(1);
        out.score = int32_t(s.integer(2));
        out.shots = int32_t(s.integer(3));
        out.record = s.text(4);
        // Better scores from the per-score counts; an equal score posted
        // earlier from the rank index.
        Statement better(db_,
                         "SELECT coalesce(sum(CASE WHEN score > ? THEN n ELSE 0 END), 0), coalesce(sum(n), 0),"
                         " coalesce(sum(CASE WHEN score < ? THEN n ELSE 0 END), 0)"
                         " FROM day_scores WHERE day = ?", &cache_);
        better.bind(1, out.score).bind(2, out.score).bind(3, day).step();
        Statement removed(db_, "SELECT count(*) FROM removed_ties WHERE day = ? AND score = ? AND tie < ?",
                          &cache_);
        removed.bind(1, day).bind(2, out.score).bind(3, tie).step();
        out.rank = better.integer(0) + tie - removed.integer(0) + 1;
        out.of = better.integer(1);
        out.below = better.integer(2);
        return true;
    }

    void upsertPlayer(const std::string& playerHash, const std::string& name) {
        Statement s(db_,
                    "INSERT INTO players(player, name) VALUES(?, ?)"
                    " ON CONFLICT(player) DO UPDATE SET name = excluded.name", &cache_);
        s.bindBlob(1, playerHash).bindText(2, name).run();
    }

    // The table of counts; its name is a constant, never input.
    struct CountTable {
        const char* select;
        const char* upsert;
    };
    static constexpr CountTable kCaps{
        "SELECT count FROM caps WHERE bucket = ? AND window = ?",
        "INSERT INTO caps(bucket, window, count) VALUES(?, ?, 1)"
        " ON CONFLICT(bucket, window) DO UPDATE SET count = count + 1"};

    bool below(const CountTable& table, const std::string& bucket, int64_t window, int64_t limit) {
        Statement s(db_, table.select, &cache_);
        s.bindBlob(1, bucket).bind(2, window);
        return !s.step() || s.integer(0) < limit;
    }

    void count(const CountTable& table, const std::string& bucket, int64_t window) {
        Statement s(db_, table.upsert, &cache_);
        s.bindBlob(1, bucket).bind(2, window).run();
    }

    sqlite3* db_ = nullptr;
    StatementCache cache_;
    std::mutex mutex_;  // the connection and cache_
    std::mutex queueMutex_;  // queue_ and committing_
    std::condition_variable committed_;
    std::condition_variable arrived_;  // a result joined the queue
    size_t lastBatch_ = 0;
    std::vector<Pending*> queue_;
    bool committing_ = false;
    std::string secret_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }
