#pragma once

#include "core/game/mascot/night_sleep_state.hpp"
#include "core/game/mascot/target_animation_backend.hpp"
#include "core/game/mascot/target_feeding_state.hpp"
#include "core/game/mascot/target_idle_state.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class BaseElement;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// One mascot of a level, as the scene keeps it (one per target element, in file order): its
// animation back-end, the elements the scene places and draws, and its three state holders.
class TargetContext {
public:
    // The countdowns start at the given ticks (0 or more).
    TargetContext(int blinkTicks, int idleTicks);
    ~TargetContext();
    TargetContext(TargetContext&&) noexcept;
    TargetContext& operator=(TargetContext&&) noexcept;

    std::unique_ptr<ITargetAnimationBackend> Backend;
    // The back-end's root element (the back-end owns it): positioned, scaled, drawn and hit-tested
    // by the scene.
    Framework::Visual::BaseElement* RootElement = nullptr;
    // Drawn under the mascot; chosen by the scene.
    std::unique_ptr<Framework::Visual::Image> SupportImage;
    TargetFeedingState Feeding;
    NightSleepState NightSleep;
    TargetIdleState Idle;
    // The scale the root element returns to after the sleeping pulse.
    float BaseScaleX = 1;
    float BaseScaleY = 1;
};

} // namespace Vinesnap::GameMain
