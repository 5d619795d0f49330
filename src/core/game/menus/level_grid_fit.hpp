#pragma once

#include "core/framework/core/rectangle.hpp"

#include <vector>

namespace Vinesnap::GameMain {

// The largest scale at which the level grid, centred in its area, stays clear of the corner chrome
// (back button, star total). Keeps no state.
class LevelGridFit {
public:
    LevelGridFit() = delete;

    // The start scale lowered to the clearing of every rectangle of positive size, never below 0;
    // unchanged for an empty grid or when no list is given.
    static float ScaleFor(const Framework::Core::Rectangle& area, float scale, float gridWidth, float gridHeight,
                          const std::vector<Framework::Core::Rectangle>* rectangles);
    // The largest scale at which the centred grid ends before the rectangle (in the area's own
    // coordinates) in at least one direction; negative when the rectangle covers the centre.
    static float Clearing(const Framework::Core::Rectangle& area, float gridWidth, float gridHeight,
                          const Framework::Core::Rectangle& rectangle);
};

} // namespace Vinesnap::GameMain
