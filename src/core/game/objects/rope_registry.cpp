/*
 * Holds the scene's ropes as a flat list of rope and hook pairs and works out which link frees a
 * given point from a rope.
 */
#include "core/game/objects/rope_registry.hpp"

#include "core/game/objects/rope.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

RopeCutPart RopeEntry::CutPartForCandy(const Framework::Physics::ConstrainedPoint* point) const {
    if (Rope == nullptr || point == nullptr) {
        return RopeCutPart();
    }
    // Links are numbered from the head, so 5 points make links 0 to 3 and the tail hangs on 5 - 2
    // = 3.
    if (Rope->tail == point) {
        return RopeCutPart{true, Rope->PointCount() - 2};
    }
    if (Grab == nullptr && Rope->head == point) {
        return RopeCutPart{true, 0};
    }
    return RopeCutPart();
}

void RopeRegistry::Add(Bungee* rope, GameMain::Grab* grab) {
    if (rope != nullptr) {
        Entries.push_back(RopeEntry{rope, grab});
    }
}

void RopeRegistry::RegisterConnector(Bungee* rope) {
    Add(rope, nullptr);
}

int RopeRegistry::Unregister(const Bungee* rope) {
    const auto before = Entries.size();
    // Only addresses are compared; the rope itself is not read.
    Entries.erase(std::remove_if(Entries.begin(), Entries.end(), [rope](const RopeEntry& e) { return e.Rope == rope; }),
                  Entries.end());
    return static_cast<int>(before - Entries.size());
}

} // namespace Vinesnap::GameMain
