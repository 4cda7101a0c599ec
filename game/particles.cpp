#include "game/particles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

bool addParticle(const uint8_t rgba[4], float vx, float vy, float x, float y)
{
    GameState& gs = gameState;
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

void spawnBurst(float red, float green, float blue, float x, float y)
{
    const uint8_t rgba[4] = {colorByte(red), colorByte(green), colorByte(blue), 255};
    // This first draw only advances the generator; the sizes come from the
    // draws inside the loop.
    (void)std::rand();
    int count = 0;
    int limit = 0;
    do {
        if (gameState.particleCount >= kParticleCapacity) return;
        const float angle = static_cast<float>((std::rand() % 360) * 0.017453292519943295);
        const double sx = (std::rand() % 40) * 0.1 + 1.0;
        const double sy = (std::rand() % 40) * 0.1 + 1.0;
        // The sine and cosine are rounded to single precision before the
        // products. volatile keeps that rounding: GCC 12's SLP vectoriser
        // otherwise drops the float round trip and the velocities differ in
        // the last bit.
        volatile float sine = static_cast<float>(std::sin(static_cast<double>(angle)));
        volatile float cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float vx = static_cast<float>(sx * sine * 0.00390625);
        const float vy = static_cast<float>(sy * cosine * 0.00390625);
        addParticle(rgba, vx, vy, x + vx, y + vy);
        count += 1;
        limit = std::rand() % 8 + 28;
    } while (count < limit);
}

void updateParticles()
{
    GameState& gs = gameState;
    float* position = gs.particlePositions;
    float* velocity = gs.particleVelocities;
    uint8_t* color = gs.particleColors;
    int32_t count = gs.particleCount;
    if (count > kParticleCapacity) count = kParticleCapacity;

    for (int32_t k = 0; k < count; ++k) {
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

        // Flown into a block: park it out of view; the next update removes it.
        const int32_t column = static_cast<int32_t>(x + 160.0f) / 32;
        const int32_t row = static_cast<int32_t>(y + 160.0f) / 32;
        if (column >= 1 && column <= 8 && row >= 1 && row <= 8 &&
            gs.board[column][row].color > 0) {
            position[2 * k] = -500.0f;
        }

        uint8_t& alpha = color[4 * k + 3];
        if (alpha > 0) alpha -= 1;
    }
    gs.particleCount = count;
}
