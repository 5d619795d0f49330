#pragma once

#include <functional>

namespace Vinesnap::GameMain {

class Bubble;
class CandyBody;

// A ghost's bubble set aside with a joined candy: when the two halves of a split candy join again
// and both hold a ghost's bubble, the joined candy keeps one and the other is parked here until the
// park is cancelled, which hands it back to its ghost.
class ParkedGhostBubble {
public:
    using ReleaseBubble = std::function<void(Bubble& bubble)>;

    ParkedGhostBubble(CandyBody& owner, Bubble& bubble) : owner_(&owner), bubble_(&bubble) {}

    CandyBody& Owner() const { return *owner_; }
    Bubble& ParkedBubble() const { return *bubble_; }

    // Releases the bubble through the scene's callback; an empty callback is a programming error
    // (ArgumentError naming "releaseBubble").
    void Cancel(const ReleaseBubble& releaseBubble) const;

private:
    CandyBody* owner_;
    Bubble* bubble_;
};

} // namespace Vinesnap::GameMain
