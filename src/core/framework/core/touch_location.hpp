#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::Framework::Core {

// One pointer touch as the host delivers it, in a batch.
struct TouchLocation {
    static constexpr int StateMoved = 1;
    static constexpr int StatePressed = 2;
    static constexpr int StateReleased = 3;

    int id = 0;
    int state = StateMoved;
    Vector position; // view pixels
};

} // namespace Vinesnap::Framework::Core
