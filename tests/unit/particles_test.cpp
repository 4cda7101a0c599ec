// The particle pool: adding, bursts, moving, fading and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/board.h"
#include "game/particles.h"
#include "game/state.h"
#include "rules_fixture.h"

using namespace rules_test;

namespace {

const uint8_t kWhite[4] = {255, 255, 255, 255};

// Each test starts from a reset global game state and an empty board.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameState();
        clearBoard();
    }

    // Takes the position first, although addParticle takes the velocities before the position.
    static void add(float x, float y, float vx, float vy, uint8_t alpha = 255)
    {
        const uint8_t rgba[4] = {10, 20, 30, alpha};
        ASSERT_TRUE(addParticle(rgba, vx, vy, x, y));
    }
    // Positions hold two floats per particle and colours four bytes, with alpha at offset 3.
    static float px(int k) { return gameState.particlePositions[2 * k]; }
    static float py(int k) { return gameState.particlePositions[2 * k + 1]; }
    static uint8_t alpha(int k) { return gameState.particleColors[4 * k + 3]; }
};

// A full pool refuses a single particle and makes a burst add nothing; with 4 slots left, a burst
// fills exactly those and stops.
TEST_F(ParticlesTest, PoolStopsAtItsCapacity)
{
    gameState.particleCount = kParticleCapacity;
    EXPECT_FALSE(addParticle(kWhite, 0, 0, 0, 0));
    spawnBurst(1, 1, 1, 0, 0);
    EXPECT_EQ(gameState.particleCount, kParticleCapacity);

    gameState.particleCount = kParticleCapacity - 4;
    spawnBurst(1, 1, 1, 0, 0);
    EXPECT_EQ(gameState.particleCount, kParticleCapacity);
}

// 1.0 and 117/255 become the bytes 255 and 117, and each particle starts one velocity step from
// the burst point.
TEST_F(ParticlesTest, BurstDrawsAngleThenTwoSpeedsPerParticle)
{
    for (unsigned seed : {1u, 2u, 99u}) {
        SCOPED_TRACE(seed);
        gameState.particleCount = 0;
        std::srand(seed);
        spawnBurst(1.0f, 117 / 255.0f, 0.0f, 20.0f, -30.0f);
        const int made = gameState.particleCount;
        EXPECT_GE(made, 28);
        EXPECT_LE(made, 35);

        // Replay the generator in the documented order.
        std::srand(seed);
        (void)std::rand();
        int count = 0;
        int limit = 0;
        do {
            const float angle = static_cast<float>((std::rand() % 360) * 0.017453292519943295);
            const double sx = (std::rand() % 40) * 0.1 + 1.0;
            const double sy = (std::rand() % 40) * 0.1 + 1.0;
            // The volatile copies keep sine and cosine rounded to float before the multiply, so
            // the replay matches bit for bit.
            volatile float sine = static_cast<float>(std::sin(double(angle)));
            volatile float cosine = static_cast<float>(std::cos(double(angle)));
            const float vx = static_cast<float>(sx * sine * 0.00390625);
            const float vy = static_cast<float>(sy * cosine * 0.00390625);
            ASSERT_LT(count, made);
            EXPECT_EQ(gameState.particleVelocities[2 * count], vx) << count;
            EXPECT_EQ(gameState.particleVelocities[2 * count + 1], vy) << count;
            EXPECT_EQ(px(count), 20.0f + vx);
            EXPECT_EQ(py(count), -30.0f + vy);
            const uint8_t* rgba = &gameState.particleColors[4 * count];
            EXPECT_EQ(rgba[0], 255);
            EXPECT_EQ(rgba[1], 117);
            EXPECT_EQ(rgba[2], 0);
            EXPECT_EQ(rgba[3], 255);
            // The largest speed 4.9 times one 256th bounds the x velocity.
            EXPECT_LE(std::fabs(vx), 4.9f / 256 + 1e-6f);
            count += 1;
            limit = std::rand() % 8 + 28;
        } while (count < limit);
        EXPECT_EQ(count, made);
    }
}

// An alpha-0 particle dies in this update, while an alpha-1 particle fades to 0 and lasts until
// the next.
TEST_F(ParticlesTest, FadingParticlesDieAfterAlphaZero)
{
    add(0, -180, 0, 0, 0);  // over the top border ring
    add(0, -180, 0, 0, 1);
    updateParticles();
    ASSERT_EQ(gameState.particleCount, 1);
    EXPECT_EQ(alpha(0), 0);  // the alpha-1 particle, now faded out but still counted
    updateParticles();
    EXPECT_EQ(gameState.particleCount, 0);
}

// The bound is checked after the move: 169 + 1 = 170 stays, 169.5 + 1 = 170.5 goes, and −200 + 40
// = −160 comes back inside.
TEST_F(ParticlesTest, LeavingTheBoxRemovesTheParticle)
{
    struct {
        float x, y, vx, vy;
        bool survives;
    } cases[] = {
        {169.5f, 0, 1, 0, false},   {169.0f, 0, 1, 0, true},   {-169.5f, 0, -1, 0, false},
        {0, 199.5f, 0, 1, false},   {0, -199.5f, 0, -1, false}, {-200, 0, 40, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        gameState.particleCount = 0;
        add(c.x, c.y, c.vx, c.vy);
        updateParticles();
        EXPECT_EQ(gameState.particleCount, c.survives ? 1 : 0);
    }
}

// The first particle moves to −63, inside the block, and is parked at x −500, then removed in the
// next update; the other two move 2 units and stay, because empty cells and the border ring never
// stop a particle.
TEST_F(ParticlesTest, FlyingIntoABlockParksItThenRemovesIt)
{
    gameState.board[3][4].color = 2;  // spans x -64..-32, y -32..0
    gameState.board[0][4].color = 2;  // border ring: never hit
    add(-65.0f, -10.0f, 2.0f, 0.0f);  // into the block
    add(-80.0f, -10.0f, 2.0f, 0.0f);  // empty playable cell (2, 4)
    add(-150.0f, -10.0f, 2.0f, 0.0f); // over the border block
    updateParticles();
    ASSERT_EQ(gameState.particleCount, 3);
    EXPECT_EQ(px(0), -500.0f);
    EXPECT_EQ(px(1), -78.0f);
    EXPECT_EQ(px(2), -148.0f);
    updateParticles();
    EXPECT_EQ(gameState.particleCount, 2);
}

// When entry 0 dies, the last particle takes its place unmoved at (10,10), but it still fades from
// 50 to 49 and, being inside block (5,5), is parked at −500.
TEST_F(ParticlesTest, SwappedInParticleSkipsTheMoveButFadesAndIsTested)
{
    gameState.board[5][5].color = 1;   // spans 0..32 on both axes
    add(0, -180, 1, 0, 0);             // dies
    add(-100, -180, 1, 0, 100);        // lives, moves
    add(10.0f, 10.0f, 1, 1, 50);       // swapped into entry 0: inside a block
    updateParticles();
    ASSERT_EQ(gameState.particleCount, 2);
    EXPECT_EQ(px(0), -500.0f);  // not moved, but the cell test parked it
    EXPECT_EQ(py(0), 10.0f);
    EXPECT_EQ(alpha(0), 49);
    EXPECT_EQ(px(1), -99.0f);
    EXPECT_EQ(alpha(1), 99);
}

}  // namespace
