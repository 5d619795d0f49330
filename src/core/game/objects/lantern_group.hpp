#pragma once

#include <vector>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::GameMain {

class Lantern;

// The linked lanterns of one scene and the one candy they hold together. The scene owns the
// lanterns and the candy; the group only looks at them. A lantern leaves the group when it is
// destroyed, and the scene cancels the capture before it retires the held candy.
class LanternGroup {
public:
    LanternGroup() = default;
    ~LanternGroup();
    LanternGroup(const LanternGroup&) = delete;
    LanternGroup& operator=(const LanternGroup&) = delete;

    // Forgets every lantern and the held candy: the scene starts a level or is hidden.
    void RemoveAllLanterns();
    // When the point is the held candy, the lanterns let it go at once, without any animation,
    // and go back to unlit; false for any other point.
    bool CancelCandyCaptureForRemoval(const Framework::Physics::ConstrainedPoint* point);

    // Lanterns join in creation order.
    void Add(Lantern& lantern);
    void Forget(const Lantern& lantern);

    // In creation order.
    std::vector<Lantern*> lanterns;
    Framework::Physics::ConstrainedPoint* heldCandy = nullptr;
};

} // namespace Vinesnap::GameMain
