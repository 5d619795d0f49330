#pragma once

#include <cstdint>

namespace Vinesnap::Framework::Core {

// Deterministic xorshift64* generator: the same seed gives the same sequence on every build.
// One instance per user; not shared and not guarded.
class SeededRandom {
public:
    // A seed of 0 (a fixed point of xorshift) is replaced by this constant.
    static constexpr std::uint64_t ZeroSeedReplacement = 0x9E3779B97F4A7C15ULL;

    explicit SeededRandom(std::uint64_t seed) : state_(seed == 0 ? ZeroSeedReplacement : seed) {}

    std::uint64_t NextULong() {
        std::uint64_t x = state_;
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        state_ = x;
        return x * 0x2545F4914F6CDD1DULL;
    }

    // [0, 1) with 53 random bits.
    double NextDouble() { return static_cast<double>(NextULong() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

} // namespace Vinesnap::Framework::Core
