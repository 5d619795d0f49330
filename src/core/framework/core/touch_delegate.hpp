#pragma once

#include "core/framework/core/touch_location.hpp"

#include <span>

namespace Vinesnap::Framework::Core {

// What takes the host's pointer batches and the back key: the root controller. Each answer says
// whether the input was used.
class ITouchDelegate {
public:
    virtual bool TouchesBeganwithEvent(std::span<const TouchLocation> touches) = 0;
    virtual bool TouchesEndedwithEvent(std::span<const TouchLocation> touches) = 0;
    virtual bool TouchesMovedwithEvent(std::span<const TouchLocation> touches) = 0;
    virtual bool BackButtonPressed() = 0;

protected:
    ~ITouchDelegate() = default;
};

} // namespace Vinesnap::Framework::Core
