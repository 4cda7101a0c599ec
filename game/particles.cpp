#include "game/particles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/state.h"

namespace {

uint8_t colorByte(float component)
{
    const long value = std::lround(component * 255.0f);
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

bool addParticle(ParticlePool& gs, const uint8_t rgba[4], float vx, float vy, float x, float y)
{
    const int32_t k = gs.particleCount;
    if (k < 0 || k >= kParticleCapacity) return false;
    std::memcpy(&gs.particleColors[4 * k], rgba, 4);
    gs.particleVelocities[2 * k] = vx;
    gs.particleVelocities[2 * k + 1] = vy;
    gs.particlePositions[2 * k] = x;
    gs.particlePositions[2 * k + 1] = y;
    gs.particleCount = k + 1;
    return true;
}

void spawnBurst(ParticlePool& pool, Random& random, float red, float green, float blue, float x, float y)
{
    const uint8_t rgba[4] = {colorByte(red), colorByte(green), colorByte(blue), 255};
    // This first draw only advances the generator; the sizes come from the
    // draws inside the loop.
    (void)random.next();
    int count = 0;
    int limit = 0;
    do {
        if (pool.particleCount >= kParticleCapacity) return;
        const float angle = static_cast<float>((random.below(360)) * 0.017453292519943295);
        const double sx = (random.below(40)) * 0.1 + 1.0;
        const double sy = (random.below(40)) * 0.1 + 1.0;
        // The sine and cosine are rounded to single precision before the
        // products. volatile keeps that rounding: GCC 12's SLP vectoriser
        // otherwise drops the float round trip and the velocities differ in
        // the last bit.
        volatile float sine = static_cast<float>(std::sin(static_cast<double>(angle)));
        volatile float cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float vx = static_cast<float>(sx * sine * 0.00390625);
        const float vy = static_cast<float>(sy * cosine * 0.00390625);
        addParticle(pool, rgba, vx, vy, x + vx, y + vy);
        count += 1;
        limit = random.below(8) + 28;
    } while (count < limit);
}

namespace {

// Occupied playable cells, indexed by (column + 2) * 16 + (row + 2), so that
// every column and row a particle inside the box can produce (-2..13) has
// an entry.
struct CellGrid {
    uint8_t occupied[256];
};

void buildCellGrid(CellGrid& grid, const Game& game)
{
    std::memset(grid.occupied, 0, sizeof grid.occupied);
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) {
            grid.occupied[(column + 2) * 16 + row + 2] = game.board[column][row].color > 0;
        }
    }
}

// The cell test and the fade for particle k at (x, y).
inline void testAndFade(const Game& game, int32_t k, float x, float y, float* position, uint8_t* color)
{
    const int32_t column = static_cast<int32_t>(x + 160.0f) / 32;
    const int32_t row = static_cast<int32_t>(y + 160.0f) / 32;
    if (column >= 1 && column <= 8 && row >= 1 && row <= 8 &&
        game.board[column][row].color > 0) {
        // Flown into a block: park it out of view; the next update removes it.
        position[2 * k] = -500.0f;
    }
    uint8_t& alpha = color[4 * k + 3];
    if (alpha > 0) alpha -= 1;
}

// The plain rule, one particle after the other, for entries begin..end-1
// (fewer if removals shorten the pool). Returns the new live count.
int32_t updateExact(const Game& game, int32_t begin, int32_t end, int32_t count, float* position, float* velocity,
                    uint8_t* color)
{
    for (int32_t k = begin; k < end && k < count; ++k) {
        float x = position[2 * k] + velocity[2 * k];
        float y = position[2 * k + 1] + velocity[2 * k + 1];
        position[2 * k] = x;
        position[2 * k + 1] = y;
        if (color[4 * k + 3] == 0 || x < -170.0f || x > 170.0f || y < -200.0f || y > 200.0f) {
            // Swap the last live particle in. It has not moved this frame and
            // does not now either; it still gets the cell test and the fade.
            count -= 1;
            if (k == count) break;
            std::memcpy(&color[4 * k], &color[4 * count], 4);
            velocity[2 * k] = velocity[2 * count];
            velocity[2 * k + 1] = velocity[2 * count + 1];
            x = position[2 * count];
            y = position[2 * count + 1];
            position[2 * k] = x;
            position[2 * k + 1] = y;
        }
        testAndFade(game, k, x, y, position, color);
    }
    return count;
}

#if defined(__SSE2__)
// Four particles k..k+3 at once when none of them dies in this update;
// false (with nothing written) otherwise. Same single-precision sums and
// the same truncating conversions as the plain rule; the column and row
// use a shift where the rule divides by 32, which differs only for
// negative values, outside 1..8 either way.
inline bool updateFour(int32_t k, float* position, const float* velocity, uint8_t* color,
                       const CellGrid& grid)
{
    const __m128 m0 = _mm_add_ps(_mm_loadu_ps(position + 2 * k), _mm_loadu_ps(velocity + 2 * k));
    const __m128 m1 =
        _mm_add_ps(_mm_loadu_ps(position + 2 * k + 4), _mm_loadu_ps(velocity + 2 * k + 4));
    const __m128 xs = _mm_shuffle_ps(m0, m1, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 ys = _mm_shuffle_ps(m0, m1, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + 4 * k));
    const __m128i alpha = _mm_srli_epi32(rgba, 24);  // bytes are R, G, B, A: A is the top byte

    __m128 dies = _mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
    dies = _mm_or_ps(dies, _mm_cmplt_ps(xs, _mm_set1_ps(-170.0f)));
    dies = _mm_or_ps(dies, _mm_cmpgt_ps(xs, _mm_set1_ps(170.0f)));
    dies = _mm_or_ps(dies, _mm_cmplt_ps(ys, _mm_set1_ps(-200.0f)));
    dies = _mm_or_ps(dies, _mm_cmpgt_ps(ys, _mm_set1_ps(200.0f)));
    if (_mm_movemask_ps(dies) != 0) return false;

    // Inside the box, so the conversions cannot overflow.
    const __m128 offset = _mm_set1_ps(160.0f);
    const __m128i two = _mm_set1_epi32(2);
    const __m128i columns = _mm_add_epi32(_mm_srai_epi32(_mm_cvttps_epi32(_mm_add_ps(xs, offset)), 5), two);
    const __m128i rows = _mm_add_epi32(_mm_srai_epi32(_mm_cvttps_epi32(_mm_add_ps(ys, offset)), 5), two);
    const __m128i index = _mm_and_si128(_mm_add_epi32(_mm_slli_epi32(columns, 4), rows), _mm_set1_epi32(255));
    // Take the four indices straight out of the register: going through a
    // stored array stalls store forwarding and costs more than the rest of
    // the update together.
    const int hits = grid.occupied[_mm_extract_epi16(index, 0)] |
                     grid.occupied[_mm_extract_epi16(index, 2)] << 1 |
                     grid.occupied[_mm_extract_epi16(index, 4)] << 2 |
                     grid.occupied[_mm_extract_epi16(index, 6)] << 3;

    _mm_storeu_ps(position + 2 * k, m0);
    _mm_storeu_ps(position + 2 * k + 4, m1);
    if (hits != 0) {
        for (int i = 0; i < 4; ++i) {
            if (hits & (1 << i)) position[2 * (k + i)] = -500.0f;
        }
    }
    // Every alpha is at least 1 here: take one off the top byte.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(color + 4 * k),
                     _mm_sub_epi32(rgba, _mm_set1_epi32(1 << 24)));
    return true;
}
#endif

}  // namespace

// Four at a time where nobody dies (the usual case); a group with a death
// goes through the plain rule, one by one, before anything of it is
// written. Both handle the particles strictly in order, so the result is
// the same as the plain rule alone.
void updateParticles(ParticlePool& gs, const Game& game)
{
    float* position = gs.particlePositions;
    float* velocity = gs.particleVelocities;
    uint8_t* color = gs.particleColors;
    int32_t count = gs.particleCount;
    if (count > kParticleCapacity) count = kParticleCapacity;
    if (count < 0) count = 0;

#if defined(__SSE2__)
    CellGrid grid;
    buildCellGrid(grid, game);
    int32_t k = 0;
    while (k + 4 <= count) {
        if (!updateFour(k, position, velocity, color, grid)) {
            count = updateExact(game, k, k + 4, count, position, velocity, color);
        }
        k += 4;
    }
    count = updateExact(game, k, count, count, position, velocity, color);
#else
    count = updateExact(game, 0, count, count, position, velocity, color);
#endif
    gs.particleCount = count;
}
