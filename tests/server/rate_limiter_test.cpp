// The in-memory rate table: counts per minute, forgets past minutes, and
// never holds more buckets than its bound.
#include <gtest/gtest.h>

#include "server/rate_limiter.h"

namespace {

TEST(RateLimiterTest, CountsEachBucketUpToItsLimitWithinAMinute)
{
    // The argument caps how many buckets the table holds; take's arguments are the bucket, the
    // minute and that minute's limit.
    RateLimiter rates(10);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rates.take(1, 100, 3)) << i;
    EXPECT_FALSE(rates.take(1, 100, 3));
    EXPECT_FALSE(rates.take(1, 100, 3)) << "a refused use is not counted, and stays refused";
    EXPECT_TRUE(rates.take(2, 100, 3)) << "another bucket has its own count";
    EXPECT_TRUE(rates.take(1, 101, 3)) << "the next minute starts afresh";
    // Only bucket 1's entry for minute 101 is left, because moving to minute 101 dropped both
    // minute-100 buckets.
    EXPECT_EQ(rates.size(), 1u) << "past minutes are dropped";
    // Minute 100 after 101 is counted in 101: this take makes two there and the next three, so the
    // one after is refused.
    EXPECT_TRUE(rates.take(1, 100, 3)) << "a clock stepped back counts on in the newest minute";
    EXPECT_TRUE(rates.take(1, 101, 3));
    EXPECT_FALSE(rates.take(1, 100, 3));
}

TEST(RateLimiterTest, AFullTableRefusesNewBucketsAndKeepsCountingOldOnes)
{
    RateLimiter rates(3);
    // Three buckets fill a table of 3.
    for (uint64_t bucket = 0; bucket < 3; ++bucket) EXPECT_TRUE(rates.take(bucket, 7, 5));
    EXPECT_FALSE(rates.take(99, 7, 5)) << "no room for a fourth bucket";
    EXPECT_EQ(rates.size(), 3u);
    EXPECT_TRUE(rates.take(0, 7, 5)) << "a bucket already held is counted on";
    EXPECT_TRUE(rates.take(99, 8, 5)) << "the next minute has room again";
}

}  // namespace
