#pragma once
// A short-lived cache of `GET top` answers: the table a crowd refreshes is
// read from the database at most once per entry's life. Bounded in entries;
// any engine, since it keeps finished JSON bodies.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class TopCache {
public:
    using Clock = std::chrono::steady_clock;

    explicit TopCache(Clock::duration life = std::chrono::seconds(5), size_t maxEntries = 512)
        : life_(life), maxEntries_(maxEntries) {}

    // The cached body of (day, limit), when one is younger than its life.
    // `generation` is then what a later put() must hand back, so that an
    // answer read before a drop is not stored after it.
    bool get(int32_t day, int limit, std::string& body, uint64_t& generation);
    void put(int32_t day, int limit, const std::string& body, uint64_t generation);
    // A change to a day's table (a result stored that may rank in it).
    void dropDay(int32_t day);
    // A change that may touch any day (a player deleted).
    void clear();

private:
    struct Entry {
        Clock::time_point made;
        std::string body;
    };
    Clock::duration life_;
    size_t maxEntries_;
    std::mutex mutex_;
    std::map<std::pair<int32_t, int>, Entry> entries_;
    uint64_t generation_ = 0;
};
