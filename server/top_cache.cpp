/*
 * Caches finished `top` bodies per (day, limit) under one mutex, each with the time it was made. A
 * generation counter, bumped by dropDay and clear, makes put refuse a body whose generation came
 * from a get made before the invalidation.
 */
#include "server/top_cache.h"

bool TopCache::get(int32_t day, int limit, std::string& body, uint64_t& generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    generation = generation_;
    auto it = entries_.find({day, limit});
    // An entry exactly `life_` old counts as expired.
    if (it == entries_.end() || Clock::now() - it->second.made >= life_) return false;
    body = it->second.body;
    return true;
}

void TopCache::put(int32_t day, int limit, const std::string& body, uint64_t generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A maxEntries of 0 turns the cache off.
    if (generation != generation_ || maxEntries_ == 0) return;
    const Clock::time_point now = Clock::now();
    if (entries_.size() >= maxEntries_) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = now - it->second.made >= life_ ? entries_.erase(it) : std::next(it);
        // Still full of live entries (someone walks many days and limits):
        // start again rather than keep a growing map.
        if (entries_.size() >= maxEntries_) entries_.clear();
    }
    entries_[{day, limit}] = Entry{now, body};
}

void TopCache::dropDay(int32_t day) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    // This removes every key from (day, 0) through (day, 1 << 30), so all limits of that day go.
    entries_.erase(entries_.lower_bound({day, 0}), entries_.upper_bound({day, 1 << 30}));
}

void TopCache::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    entries_.clear();
}
