#pragma once

#include <vector>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::GameMain {

class Bungee;
class Grab;

// Which link of a rope to cut to free a point, if the rope holds it.
struct RopeCutPart {
    bool found = false;
    int index = 0;
};

// One rope of the scene with the hook holding it (none for the rope linking two candies). Both
// are looked at, not owned.
struct RopeEntry {
    Bungee* Rope = nullptr;
    GameMain::Grab* Grab = nullptr;

    // The tail gives the link before it; the head of a hookless rope gives link 0.
    RopeCutPart CutPartForCandy(const Framework::Physics::ConstrainedPoint* point) const;
};

// The scene's ropes in the order they were made: cutting, drawing and releasing walk it. Whoever
// retires a rope takes it out with Unregister.
class RopeRegistry {
public:
    // Appends a hook rope; none is ignored.
    void Add(Bungee* rope, GameMain::Grab* grab);
    // Appends the rope linking two candies; none is ignored.
    void RegisterConnector(Bungee* rope);
    // Removes every entry of the rope; answers how many went.
    int Unregister(const Bungee* rope);
    void Clear() { Entries.clear(); }

    std::vector<RopeEntry> Entries;
};

} // namespace Vinesnap::GameMain
