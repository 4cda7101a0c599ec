#include "server/rate_limiter.h"

bool RateLimiter::take(uint64_t bucket, int64_t minute, int64_t limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A clock stepped back counts on in the minute it had reached rather
    // than forgive what was counted.
    if (minute > minute_) {
        minute_ = minute;
        counts_.clear();
    }
    auto it = counts_.find(bucket);
    if (it == counts_.end()) {
        if (limit < 1 || counts_.size() >= maxEntries_) return false;
        counts_.emplace(bucket, 1);
        return true;
    }
    if (int64_t(it->second) >= limit) return false;
    ++it->second;
    return true;
}

size_t RateLimiter::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_.size();
}
