// Feeds arbitrary path text to the mover, as a level file's path attribute would: a malformed or
// oversized path makes no mover, and a mover never holds more points than its room.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/framework/helpers/mover.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Vinesnap::Framework::Core::Vector;
    using Vinesnap::Framework::Helpers::Mover;
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    const auto mover = Mover::FromPath(path, 90.0f, 45.0f, Vector(640.0f, 360.0f), 0.0f);
    if (mover == nullptr) {
        return 0;
    }
    if (mover->pointCount < 1 || mover->pointCount > mover->capacity || mover->capacity > Mover::MaxCirclePoints + 1 ||
        mover->capacity != Mover::PathPointCapacity(path)) {
        __builtin_trap();
    }
    for (int i = 0; i < 8; ++i) {
        mover->Update(0.25f);
        if (mover->target < 0 || mover->target >= mover->pointCount) {
            __builtin_trap();
        }
    }
    return 0;
}
