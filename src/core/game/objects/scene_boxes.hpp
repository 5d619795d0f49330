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

    // A bubble's box within its picture; level bubbles and ghost bubbles alike.
    static Framework::Core::Rectangle BubbleBoundingBox() {
        return Framework::ActivePhysicsConstants::UseMobilePhysicsModel()
                   ? Framework::Core::Rectangle(0, 0, 171, 171)
                   : Framework::Core::Rectangle(48, 48, 152, 152);
    }

    // A star's box within its picture, set on every star once its pictures exist.
    static Framework::Core::Rectangle StarBoundingBox() {
        return Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? Framework::Core::Rectangle(66, 60, 90, 90)
                                                                          : Framework::Core::Rectangle(70, 64, 82, 82);
    }

    // A snail's box within its picture; candies touching it are clung to.
    static Framework::Core::Rectangle SnailBoundingBox() {
        return Framework::ActivePhysicsConstants::UseMobilePhysicsModel()
                   ? Framework::Core::Rectangle(129, 165, 114, 132)
                   : Framework::Core::Rectangle(133, 171, 120, 138);
    }

    // A pump's box within its picture: the area a tap puffs it from, and its width across the gust.
    static Framework::Core::Rectangle PumpBoundingBox() {
        return Framework::ActivePhysicsConstants::UseMobilePhysicsModel()
                   ? Framework::Core::Rectangle(282, 285, 171, 171)
                   : Framework::Core::Rectangle(300, 300, 175, 175);
    }
};

} // namespace Vinesnap::GameMain
