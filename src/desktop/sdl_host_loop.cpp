/*
 * Turns elapsed time into whole fixed steps: Advance adds the time since the last call to a
 * backlog, spends it on updates, and draws once if at least one ran.
 */
#include "desktop/sdl_host_loop.hpp"

#include "core/framework/core/argument_error.hpp"

#include <algorithm>

namespace Vinesnap::Desktop {

void SdlHostLoop::Prime(std::int64_t now) {
    last_ = now;
    accumulator_ = 0;
    started_ = true;
}

int SdlHostLoop::Advance(std::int64_t now, const std::function<void(float)>& update,
                         const std::function<void()>& draw) {
    if (!update) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'update')", "update");
    }
    if (!draw) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'draw')", "draw");
    }
    if (!started_) {
        Prime(now);
        return 0;
    }
    // A clock that steps backwards counts as no time.
    const std::int64_t delta = std::clamp<std::int64_t>(now - last_, 0, MaxBacklog);
    last_ = now;
    if (paused_) {
        accumulator_ = 0;
        return 0;
    }
    accumulator_ = std::min(accumulator_ + delta, MaxBacklog);
    int updates = 0;
    // A backlog of 400000 ticks gives two updates and leaves 66668 for the next call.
    while (accumulator_ >= Step) {
        accumulator_ -= Step;
        update(UpdateMilliseconds);
        ++updates;
        // An update may itself pause the loop, which also cancels this call's draw.
        if (paused_) {
            break;
        }
    }
    if (updates > 0 && !paused_) {
        draw();
    }
    return updates;
}

} // namespace Vinesnap::Desktop
