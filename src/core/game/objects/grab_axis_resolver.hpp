#pragma once

#include "core/game/objects/anchor_motion.hpp"
#include "core/game/objects/rope_source.hpp"
#include "core/game/objects/suction_mount.hpp"
#include "core/game/objects/wheel_control.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// What a level element asks of a hook, in design units.
struct GrabAxisRequest {
    bool isGun = false;
    bool hasWheel = false;
    bool isKickable = false;
    // -1: no reach.
    float radius = -1.0f;
    float moveLength = 0.0f;
    bool hasMover = false;
    bool moveVertical = false;
    float moveOffset = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// The parts a hook is assembled from, as the level element asks for them.
struct GrabAxis {
    RopeSource ropeSource;
    AnchorMotion anchorMotion;
    std::unique_ptr<SuctionMount> mount;
    std::unique_ptr<WheelControl> wheel;
};

// Chooses a hook's rope source, anchor motion, sticker and wheel, each independently of the others.
class GrabAxisResolver {
public:
    GrabAxisResolver() = delete;

    // kicked: the sticker starts off the wall.
    static GrabAxis Resolve(const GrabAxisRequest& request, bool kicked);
};

} // namespace Vinesnap::GameMain
