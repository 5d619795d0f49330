#pragma once

#include "core/game/hook.hpp"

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

// Chooses a hook's rope source, anchor motion, sticker and wheel, each independently of the others.
class GrabAxisResolver {
public:
    GrabAxisResolver() = delete;

    // kicked: the sticker starts off the wall.
    static GrabAxis Resolve(const GrabAxisRequest& request, bool kicked);
};

} // namespace Vinesnap::GameMain
