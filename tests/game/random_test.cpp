// The game's generator deals what the desktop C library deals, so a seed
// gives the same boards on the desktop and in a browser.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "game/random.h"

namespace {

TEST(RandomTest, FirstOutputsOfKnownSeeds)
{
    struct Case {
        uint32_t seed;
        int32_t first[4];
    };
    // 0 seeds as 1; 2^31 - 1 and 2^31 reach the table's sign handling.
    const Case cases[] = {
        {0u, {1804289383, 846930886, 1681692777, 1714636915}},
        {1u, {1804289383, 846930886, 1681692777, 1714636915}},
        {42u, {71876166, 708592740, 1483128881, 907283241}},
        {2147483647u, {1065668062, 2142264300, 1066566375, 1064012770}},
        {2147483648u, {1336741213, 1210407648, 1447044896, 337392383}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(random.next(), c.first[k]) << "seed " << c.seed << ", draw " << k;
    }
}

TEST(RandomTest, ReseedingStartsTheSequenceAgain)
{
    Random a(7), b(99);
    for (int k = 0; k < 50; ++k) a.next();
    b.reseed(7);
    a.reseed(7);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.next(), b.next());
}

#ifdef __GLIBC__
TEST(RandomTest, MatchesTheCLibrary)
{
    for (uint32_t seed : {3u, 2024u, 1766016000u, 4294967295u}) {
        std::srand(seed);
        Random random(seed);
        for (int k = 0; k < 1000; ++k) ASSERT_EQ(random.next(), std::rand()) << "seed " << seed << ", draw " << k;
    }
}
#endif

}  // namespace
