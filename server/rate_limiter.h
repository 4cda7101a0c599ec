#pragma once
// Requests per clock minute, counted in this process's memory: a read
// costs no write to the database. The table holds the current minute only
// and at most `maxEntries` buckets, so random keys cannot grow it; once it
// is full, a bucket it does not hold yet is refused until the minute ends.
// A bucket is 64 bits of an HMAC (of the address, or the key's hash), about
// 40 bytes an entry: 20 MB at the default bound. Several processes each
// count their own requests.
#include <cstdint>
#include <mutex>
#include <unordered_map>

class RateLimiter {
public:
    static constexpr size_t kDefaultMaxEntries = 500000;

    explicit RateLimiter(size_t maxEntries = kDefaultMaxEntries) : maxEntries_(maxEntries) {}

    // Counts one more use of `bucket` in `minute`; false, and not counted,
    // when that would pass `limit` or the table is full.
    bool take(uint64_t bucket, int64_t minute, int64_t limit);
    size_t size() const;

private:
    size_t maxEntries_;
    mutable std::mutex mutex_;
    int64_t minute_ = INT64_MIN;
    std::unordered_map<uint64_t, uint32_t> counts_;
};
