#pragma once

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/rectangle.hpp"

namespace Vinesnap::GameMain {

// Boxes of level pictures that the scene and the objects agree on, per physics model.
class SceneBoxes {
public:
    SceneBoxes() = delete;

    // The candy's box within its picture (x, y, width, height).
    static Framework::Core::Rectangle CandyBoundingBox() {
        return Framework::ActivePhysicsConstants::UseMobilePhysicsModel()
                   ? Framework::Core::Rectangle(138, 147, 105, 105)
                   : Framework::Core::Rectangle(142, 157, 112, 104);
    }
};

} // namespace Vinesnap::GameMain
