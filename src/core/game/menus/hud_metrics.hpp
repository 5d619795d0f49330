#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/viewport_layout.hpp"

namespace Vinesnap::GameMain {

// The size of the corner buttons of the menus (the back button and its kin) for a window: a share
// of the window's longer side that grows with the pixel density, at least 70 pixels, so that they
// stay easy to hit on small and dense windows alike. Keeps no state.
class HudMetrics {
public:
    HudMetrics() = delete;

    // The chrome size in design units.
    static float ChromeSize(const Framework::Visual::ViewportLayoutSnapshot& layout);
    // The room an element of that design size takes when shown at chrome scale, its 20-unit margin
    // included (scaled with it).
    static Framework::Core::Vector RoomFor(const Framework::Visual::ViewportLayoutSnapshot& layout, float width,
                                           float height);
};

} // namespace Vinesnap::GameMain
