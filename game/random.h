#pragma once
// The game's random generator. It deals exactly what the desktop C
// library's rand() deals after srand(seed) (glibc's additive feedback
// generator), on every platform, so that a seed and the same actions give
// the same game everywhere. It is an object: each owner of a sequence of
// draws keeps its own.
#include <cstdint>

class Random {
public:
    explicit Random(uint32_t seed = 1) { reseed(seed); }

    // As srand(seed); 0 seeds as 1 does.
    void reseed(uint32_t seed);
    // 0 .. 2^31 - 1, as rand().
    int32_t next();
    // next() % n, the form every draw of the rules takes.
    int32_t below(int32_t n) { return next() % n; }

    bool operator==(const Random& other) const;
    bool operator!=(const Random& other) const { return !(*this == other); }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    int32_t state_[kDegree] = {};
    int front_ = kSeparation;  // the additive lag's two taps
    int rear_ = 0;
};
