#pragma once

#include <cstdint>
#include <random>

namespace Vinesnap::GameMain {

// A 64-bit seed from the system's entropy, for the effects whose randomness must differ in every
// run and stay apart from the game's shared (replayable) generator.
inline std::uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace Vinesnap::GameMain
