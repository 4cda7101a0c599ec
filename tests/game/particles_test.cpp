// The particle pool: adding, bursts, moving, fading and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "game/board.h"
#include "midend/interface.h"
#include "game/particles.h"
#include "game/state.h"
#include "rules_fixture.h"
#include "tests/support/test_quarv.h"

using namespace rules_test;

namespace {

// Full-opacity colour, used only for entries added to test the pool limit.
const uint8_t kWhite[4] = {255, 255, 255, 255};

// Each test gets its own TestQuarv and starts from a cleared board, so every cell has colour 0
// until a test paints one.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override { clearBoard(m.game); }

    // Adds one particle with a fixed colour and the given alpha, and ends the test at once if the
    // pool refuses it. Note the order: this helper takes position first, but addParticle takes
    // velocity before position.
    void add(float x, float y, float vx, float vy, uint8_t alpha = 255)
    {
        const uint8_t rgba[4] = {10, 20, 30, alpha};
        ASSERT_TRUE(addParticle(m.game, rgba, vx, vy, x, y));
    }
    // Positions are stored as x,y pairs, so entry k's x is at 2k and its y at 2k+1. Colours take
    // four bytes per entry, with alpha at offset 3.
    float px(int k) const { return m.game.particlePositions[2 * k]; }
    float py(int k) const { return m.game.particlePositions[2 * k + 1]; }
    uint8_t alpha(int k) const { return m.game.particleColors[4 * k + 3]; }

    TestQuarv q;
    Midend& m = q.m;
};

// At capacity, neither addParticle nor a burst adds anything. Four slots short, a burst that wants
// at least 28 fills the pool exactly and stops there.
TEST_F(ParticlesTest, PoolStopsAtItsCapacity)
{
    m.game.particleCount = kParticleCapacity;
    EXPECT_FALSE(addParticle(m.game, kWhite, 0, 0, 0, 0));
    spawnBurst(m.game, m.game.random, 1, 1, 1, 0, 0);
    EXPECT_EQ(m.game.particleCount, kParticleCapacity);

    m.game.particleCount = kParticleCapacity - 4;
    spawnBurst(m.game, m.game.random, 1, 1, 1, 0, 0);
    EXPECT_EQ(m.game.particleCount, kParticleCapacity);
}

// spawnBurst draws once before the first particle. Then, for each particle, it draws an angle in
// whole degrees, an x speed, a y speed and one more value that sets the burst's size limit. It
// stops as soon as the count reaches that limit, so a burst makes 28 to 35 particles.
TEST_F(ParticlesTest, BurstDrawsAngleThenTwoSpeedsPerParticle)
{
    for (unsigned seed : {1u, 2u, 99u}) {
        SCOPED_TRACE(seed);
        m.game.particleCount = 0;
        m.game.random.reseed(seed);
        // Colour components are passed as fractions: 1.0 gives red 255 and 117/255 gives green
        // 117.
        spawnBurst(m.game, m.game.random, 1.0f, 117 / 255.0f, 0.0f, 20.0f, -30.0f);
        const int made = m.game.particleCount;
        EXPECT_GE(made, 28);
        EXPECT_LE(made, 35);

        // Replay the generator in the documented order.
        m.game.random.reseed(seed);
        (void)m.game.random.next();
        int count = 0;
        int limit = 0;
        do {
            // The whole-degree value times pi/180 gives radians.
            const float angle = static_cast<float>((m.game.random.next() % 360) * 0.017453292519943295);
            // Speeds run from 1.0 to 4.9 in steps of 0.1; a draw of 37 modulo 40 gives 4.7.
            const double sx = (m.game.random.next() % 40) * 0.1 + 1.0;
            const double sy = (m.game.random.next() % 40) * 0.1 + 1.0;
            // volatile forces sine and cosine to be stored as floats, so the products below start
            // from float-rounded values.
            volatile float sine = static_cast<float>(std::sin(double(angle)));
            volatile float cosine = static_cast<float>(std::cos(double(angle)));
            // The x velocity comes from the sine and the y velocity from the cosine, each scaled
            // by 1/256. At angle 0 a particle moves straight along +y.
            const float vx = static_cast<float>(sx * sine * 0.00390625);
            const float vy = static_cast<float>(sy * cosine * 0.00390625);
            ASSERT_LT(count, made);
            EXPECT_EQ(m.game.particleVelocities[2 * count], vx) << count;
            EXPECT_EQ(m.game.particleVelocities[2 * count + 1], vy) << count;
            // Each new particle has already taken one step, so its position is the burst origin
            // plus its velocity.
            EXPECT_EQ(px(count), 20.0f + vx);
            EXPECT_EQ(py(count), -30.0f + vy);
            const uint8_t* rgba = &m.game.particleColors[4 * count];
            EXPECT_EQ(rgba[0], 255);
            EXPECT_EQ(rgba[1], 117);
            EXPECT_EQ(rgba[2], 0);
            EXPECT_EQ(rgba[3], 255);
            // Whatever the angle, the size of the x velocity is at most 4.9/256.
            EXPECT_LE(std::fabs(vx), 4.9f / 256 + 1e-6f);
            count += 1;
            // A new limit from 28 to 35 is drawn after every particle. The burst ends at the first
            // particle whose count reaches the limit drawn just after it.
            limit = m.game.random.next() % 8 + 28;
        } while (count < limit);
        EXPECT_EQ(count, made);
    }
}

TEST_F(ParticlesTest, FadingParticlesDieAfterAlphaZero)
{
    add(0, -180, 0, 0, 0);  // over the top border ring
    add(0, -180, 0, 0, 1);
    // The alpha-0 entry is removed at once. The alpha-1 entry is copied into slot 0, fades to 0
    // and survives this frame, then is removed on the next.
    updateParticles(m.game, m.game);
    ASSERT_EQ(m.game.particleCount, 1);
    EXPECT_EQ(alpha(0), 0);  // the alpha-1 particle, now faded out but still counted
    updateParticles(m.game, m.game);
    EXPECT_EQ(m.game.particleCount, 0);
}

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
        m.game.particleCount = 0;
        add(c.x, c.y, c.vx, c.vy);
        updateParticles(m.game, m.game);
        EXPECT_EQ(m.game.particleCount, c.survives ? 1 : 0);
    }
}

TEST_F(ParticlesTest, FlyingIntoABlockParksItThenRemovesIt)
{
    m.game.board[3][4].color = 2;  // spans x -64..-32, y -32..0
    m.game.board[0][4].color = 2;  // border ring: never hit
    add(-65.0f, -10.0f, 2.0f, 0.0f);  // into the block
    add(-80.0f, -10.0f, 2.0f, 0.0f);  // empty playable cell (2, 4)
    add(-150.0f, -10.0f, 2.0f, 0.0f); // over the border block
    // Cells are found as (coordinate + 160) / 32 after the move. -65 + 2 = -63 gives column 97 /
    // 32 = 3 and row 150 / 32 = 4, the painted block, so that particle is parked at x -500. -78
    // gives column 2, which is empty. -148 gives column 0, a border cell that is never tested.
    updateParticles(m.game, m.game);
    ASSERT_EQ(m.game.particleCount, 3);
    EXPECT_EQ(px(0), -500.0f);
    EXPECT_EQ(px(1), -78.0f);
    EXPECT_EQ(px(2), -148.0f);
    // The parked particle moves to -498, outside the box, and is removed; the other two stay.
    updateParticles(m.game, m.game);
    EXPECT_EQ(m.game.particleCount, 2);
}

// Removing entry 0 copies the last entry into its slot. That copied entry is not moved this frame,
// but it still gets the cell test and the fade.
TEST_F(ParticlesTest, SwappedInParticleSkipsTheMoveButFadesAndIsTested)
{
    m.game.board[5][5].color = 1;   // spans 0..32 on both axes
    add(0, -180, 1, 0, 0);             // dies
    add(-100, -180, 1, 0, 100);        // lives, moves
    add(10.0f, 10.0f, 1, 1, 50);       // swapped into entry 0: inside a block
    updateParticles(m.game, m.game);
    ASSERT_EQ(m.game.particleCount, 2);
    EXPECT_EQ(px(0), -500.0f);  // not moved, but the cell test parked it
    EXPECT_EQ(py(0), 10.0f);
    // The fade subtracts 0.01 and truncates, so 50 becomes 49.
    EXPECT_EQ(alpha(0), 49);
    // Entry 1 moves from -100 to -99. Its y of -180 gives (-20) / 32 = 0 after truncation toward
    // zero, a border row, so it is not parked.
    EXPECT_EQ(px(1), -99.0f);
    EXPECT_EQ(alpha(1), 99);
}

// The rule written as plainly as possible, to hold the pool update to.
struct Pool {
    int32_t count;
    std::vector<uint8_t> colors;
    std::vector<float> velocities;
    std::vector<float> positions;
};

Pool snapshot(const GameState& gs)
{
    // Copies exactly particleCount entries of each array, so anything past the count stays out of
    // comparisons.
    return Pool{gs.particleCount,
                std::vector<uint8_t>(gs.particleColors, gs.particleColors + 4 * gs.particleCount),
                std::vector<float>(gs.particleVelocities, gs.particleVelocities + 2 * gs.particleCount),
                std::vector<float>(gs.particlePositions, gs.particlePositions + 2 * gs.particleCount)};
}

// Moves each entry, then removes it if its alpha is 0 or its new position is outside the box, by
// copying the last entry over it. The entry copied in keeps its old position this frame.
void plainUpdate(Pool& pool, const GameState& gs)
{
    for (int k = 0; k < pool.count; ++k) {
        pool.positions[2 * k] += pool.velocities[2 * k];
        pool.positions[2 * k + 1] += pool.velocities[2 * k + 1];
        const float x = pool.positions[2 * k];
        const float y = pool.positions[2 * k + 1];
        if (pool.colors[4 * k + 3] == 0 || x < -170 || x > 170 || y < -200 || y > 200) {
            const int last = pool.count - 1;
            for (int b = 0; b < 4; ++b) pool.colors[4 * k + b] = pool.colors[4 * last + b];
            for (int b = 0; b < 2; ++b) {
                pool.velocities[2 * k + b] = pool.velocities[2 * last + b];
                pool.positions[2 * k + b] = pool.positions[2 * last + b];
            }
            pool.count -= 1;
        }
        // If the removed entry was the last one, slot k is now past the end and there is nothing
        // left to test.
        if (k >= pool.count) break;
        // The cast truncates toward zero before the division, so any x between -192 and -128
        // (exclusive) maps to column 0, which the check below skips.
        const int column = static_cast<int>(pool.positions[2 * k] + 160) / 32;
        const int row = static_cast<int>(pool.positions[2 * k + 1] + 160) / 32;
        if (column >= 1 && column <= 8 && row >= 1 && row <= 8 && gs.board[column][row].color > 0) {
            // Parking at -500 puts the entry outside the box, so the next frame removes it.
            pool.positions[2 * k] = -500;
        }
        uint8_t& alpha = pool.colors[4 * k + 3];
        // Subtracting 0.01 and truncating lowers any alpha of 1 or more by exactly one. An alpha
        // of 0 stays 0, since -0.01 truncates to 0.
        alpha = static_cast<uint8_t>(alpha - 0.01);
    }
    // Trimming to the count makes vector equality compare only live entries.
    pool.colors.resize(4 * pool.count);
    pool.velocities.resize(2 * pool.count);
    pool.positions.resize(2 * pool.count);
}

// Forty random boards and pools run thirty frames each, and every field is compared bit for bit
// after every frame.
TEST_F(ParticlesTest, PoolUpdateMatchesThePlainRuleExactly)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 gen(seed);
        TestQuarv fresh;  // each seed from a fresh midend
        Midend& m = fresh.m;
        clearBoard(m.game);
        for (int column = 1; column <= 8; ++column) {
            for (int row = 1; row <= 8; ++row) {
                // About a third of the playable cells get a colour from 1 to 6.
                if (gen() % 3 == 0) m.game.board[column][row].color = 1 + gen() % 6;
            }
        }
        // Makes up to 2999 requests. addParticle's result is ignored, so requests past the pool's
        // capacity simply add nothing.
        const int live = static_cast<int>(gen() % 3000);
        // The ranges reach 5 units past the box on each side, so some particles leave on the first
        // frame.
        std::uniform_real_distribution<float> across(-175.0f, 175.0f);
        std::uniform_real_distribution<float> down(-205.0f, 205.0f);
        std::uniform_real_distribution<float> speed(-1.5f, 1.5f);
        for (int k = 0; k < live; ++k) {
            // Alphas 0, 1 and 2 exercise removal and the fade to zero. The red byte holds the low
            // byte of k, so a wrong swap shows up in the colour comparison.
            const uint8_t alphas[] = {0, 1, 2, 255, static_cast<uint8_t>(gen() % 256)};
            const uint8_t rgba[4] = {static_cast<uint8_t>(k), 2, 3, alphas[gen() % 5]};
            addParticle(m.game, rgba, speed(gen), speed(gen), across(gen), down(gen));
        }
        Pool expected = snapshot(m.game);
        for (int frame = 0; frame < 30; ++frame) {
            // Both updates read the same board from m.game.
            plainUpdate(expected, m.game);
            updateParticles(m.game, m.game);
            const Pool got = snapshot(m.game);
            ASSERT_EQ(got.count, expected.count) << "frame " << frame;
            ASSERT_EQ(got.colors, expected.colors) << "frame " << frame;
            ASSERT_EQ(got.velocities, expected.velocities) << "frame " << frame;
            ASSERT_EQ(got.positions, expected.positions) << "frame " << frame;
        }
    }
}

}  // namespace
