/*
 * Adds up how far a replaying timeline has moved between readings, turns that into real seconds
 * and hands out the whole ones, keeping the fraction for the next call.
 */
#include "core/game/mascot/flash_xml_idle_cadence_clock.hpp"

#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {
namespace {

constexpr float kTolerance = 0.0001f;

} // namespace

int FlashXmlIdleCadenceClock::Advance(float position, float duration, float rate) {
    float moved = 0;
    if (started_) {
        moved = position - lastPosition_;
        // With a duration of 2, going from 1.9 to 0.1 gives -1.8 + 2 = 0.2 moved.
        if (moved < -kTolerance && duration > kTolerance) {
            moved += duration; // the timeline wrapped
        } else if (moved < 0) {
            moved = 0;
        }
    } else {
        started_ = true;
        moved = position > 0 ? position : 0;
    }
    lastPosition_ = position;
    if (moved <= kTolerance) {
        return 0;
    }
    // Timeline time back into real time: a slowed idle still ticks once per real second.
    accumulated_ += moved / (rate > kTolerance ? rate : 1.0f);
    const float whole = std::floor(accumulated_);
    // Limited before the cast, because converting a float beyond the int range is undefined.
    const int ticks = whole >= static_cast<float>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                   : static_cast<int>(whole);
    if (ticks > 0) {
        accumulated_ -= static_cast<float>(ticks);
    }
    return ticks;
}

// The next Advance then counts as a first call again.
void FlashXmlIdleCadenceClock::Reset() {
    accumulated_ = 0;
    lastPosition_ = 0;
    started_ = false;
}

} // namespace Vinesnap::GameMain
