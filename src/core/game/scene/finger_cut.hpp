#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"

namespace Vinesnap::GameMain {

// One swipe segment in world units: hit-test data that keeps snipping while it fades, never drawn.
struct FingerCut {
    Framework::Core::Vector Start;
    Framework::Core::Vector End;
    // White when made; the alpha is the segment's remaining life.
    Framework::Core::RGBAColor Color{1, 1, 1, 1};
};

} // namespace Vinesnap::GameMain
