#include "game/random.h"

void Random::reseed(uint32_t seed)
{
    if (seed == 0) seed = 1;
    // The seed fills the table through the minimal standard generator,
    // 16807 * x mod (2^31 - 1), done in 64 bits so nothing overflows.
    int64_t word = static_cast<int32_t>(seed);
    state_[0] = static_cast<int32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        state_[i] = static_cast<int32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    // The first 310 outputs are discarded, as the C library does.
    for (int i = 0; i < 10 * kDegree; ++i) next();
}

int32_t Random::next()
{
    // Unsigned: the sum wraps modulo 2^32 by definition.
    const uint32_t sum = static_cast<uint32_t>(state_[front_]) + static_cast<uint32_t>(state_[rear_]);
    state_[front_] = static_cast<int32_t>(sum);
    if (++front_ == kDegree) front_ = 0;
    if (++rear_ == kDegree) rear_ = 0;
    return static_cast<int32_t>(sum >> 1);
}

bool Random::operator==(const Random& other) const
{
    if (front_ != other.front_ || rear_ != other.rear_) return false;
    for (int i = 0; i < kDegree; ++i) {
        if (state_[i] != other.state_[i]) return false;
    }
    return true;
}
