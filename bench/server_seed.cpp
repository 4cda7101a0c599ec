// Fills an SQLite score store with results for one day, straight into the
// file in one transaction, so that a load run starts from a full table:
//   server_seed DB DAY COUNT MAX_SCORE [equal]
// Scores spread evenly from 0 to MAX_SCORE in hundreds, or with "equal"
// all MAX_SCORE; player hashes are random. The records are stand-ins
// (never replayed); only their size matters to the table. A DB that exists
// already keeps the schema of the server that made it, so that an older
// server's store can be seeded too.
#include <sqlite3.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "server/store.h"

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "equal")) {
        std::fprintf(stderr, "usage: server_seed DB DAY COUNT MAX_SCORE [equal]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int day = std::atoi(argv[2]);
    const long count = std::atol(argv[3]);
    const int maxScore = std::atoi(argv[4]);
    const bool equal = argc == 6;
    struct stat st {};
    try {
        if (stat(path.c_str(), &st) != 0) openStore("sqlite:" + path);  // the schema, as the server makes it
    } catch (const std::exception& e) {
        std::fprintf(stderr, "server_seed: %s\n", e.what());
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO results(day, player, name, score, shots, record, posted_at)"
                       " VALUES(?, ?, ?, ?, ?, ?, ?)",
                       -1, &ins, nullptr);
    std::mt19937_64 rng(day);
    const std::string record = "QD1 " + std::to_string(day) + std::string(60, ' ');
    for (long i = 0; i < count; ++i) {
        std::string hash(32, '\0');
        for (char& c : hash) c = char(rng());
        std::string name = "seed" + std::to_string(i);
        int score = equal ? maxScore : int(rng() % uint64_t(maxScore / 100 + 1)) * 100;
        sqlite3_bind_int(ins, 1, day);
        sqlite3_bind_blob(ins, 2, hash.data(), int(hash.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 4, score);
        sqlite3_bind_int(ins, 5, int(5 + rng() % 20));
        sqlite3_bind_text(ins, 6, record.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 7, 0);
        if (sqlite3_step(ins) != SQLITE_DONE) {
            std::fprintf(stderr, "server_seed: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    int rc = sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) return 1;
    std::printf("%ld results stored for day %d\n", count, day);
    return 0;
}
