#pragma once

namespace Vinesnap::GameMain {

// Which mechanics may act on a candy or candy-like body. Compared by value: the candy collisions
// treat a pair differently when both carry exactly the Candy flags.
struct CandyCapabilities {
    bool CanCollectStars = false;
    bool CanOpenMouth = false;
    bool CanBeEaten = false;
    bool CanLoseLevelWhenOffScreen = false;
    bool CanBeGrabbedBySpider = false;
    bool CanBeGrabbedByMouse = false;
    bool CanBeGrabbedByHand = false;
    bool CanEnterLantern = false;
    bool CanEnterTransport = false;
    bool CanBindRocket = false;
    bool CanAttachAnts = false;
    bool CanCollideWithCandyBodies = false;
    bool CanBeBrokenByHazards = false;
    bool CanFloatInWater = false;
    bool CanBeDraggedBySnail = false;
    bool CanRotateWithRopes = false;

    friend constexpr bool operator==(const CandyCapabilities&, const CandyCapabilities&) = default;

    // Every flag.
    static constexpr CandyCapabilities Candy() {
        return {true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true};
    }
    static constexpr CandyCapabilities LightBulb() {
        CandyCapabilities c;
        c.CanBeGrabbedByMouse = true;
        c.CanBeGrabbedByHand = true;
        c.CanEnterTransport = true;
        c.CanBindRocket = true;
        c.CanAttachAnts = true;
        c.CanCollideWithCandyBodies = true;
        c.CanFloatInWater = true;
        c.CanBeDraggedBySnail = true;
        return c;
    }
    // Axes and bombs.
    static constexpr CandyCapabilities HazardBody() {
        CandyCapabilities c;
        c.CanEnterTransport = true;
        c.CanBindRocket = true;
        c.CanRotateWithRopes = true;
        return c;
    }
};

} // namespace Vinesnap::GameMain
