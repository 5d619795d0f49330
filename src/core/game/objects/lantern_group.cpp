/*
 * Keeps the list of linked lanterns and their shared candy point, owning neither, and cuts the
 * links from both sides when the group empties.
 */
#include "core/game/objects/lantern_group.hpp"

#include "core/game/objects/lantern.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

LanternGroup::~LanternGroup() {
    RemoveAllLanterns();
}

void LanternGroup::RemoveAllLanterns() {
    heldCandy = nullptr;
    for (Lantern* lantern : lanterns) {
        // Without this a lantern outliving the group would call Forget on a destroyed object.
        lantern->LeaveGroup();
    }
    lanterns.clear();
}

bool LanternGroup::CancelCandyCaptureForRemoval(const Framework::Physics::ConstrainedPoint* point) {
    if (point == nullptr || point != heldCandy) {
        return false;
    }
    // Cleared before the resets, because a lantern's Update relights it while a candy is held.
    heldCandy = nullptr;
    for (Lantern* lantern : lanterns) {
        lantern->ResetToUnlit();
    }
    return true;
}

void LanternGroup::Add(Lantern& lantern) {
    lanterns.push_back(&lantern);
}

void LanternGroup::Forget(const Lantern& lantern) {
    std::erase(lanterns, &lantern);
}

} // namespace Vinesnap::GameMain
