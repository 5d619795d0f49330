#pragma once

namespace Vinesnap::GameMain {

class Grab;

// A suction sticker holding a hook to the wall. Kicked off, the hook hangs from its rope; a touch
// pressed on the wall for more than 0.05 s sticks it back where it is.
class SuctionMount {
public:
    static constexpr int StainCount = 10;
    static constexpr float StickSeconds = 0.05f;

    explicit SuctionMount(bool mounted) : IsMounted(mounted) {}

    bool FollowsPlatform() const { return IsMounted; }
    // Off the wall: the rope's head is no longer pinned and weighs 0.1.
    void Kick(Grab& hook);
    // True on the first step with more than 0.05 s of sticking time (never at exactly 0.05).
    bool TickSticking(float dt);
    // Back on the wall: the rope's head is pinned where it is and weighs 0.02 again.
    void Remount(Grab& hook);
    // A stain for each of the first ten kicks, fading with each; false once there are none.
    bool TakeStain(float& alpha);
    // While off the wall the hook's pictures follow the rope's head.
    void SyncBackPosition(Grab& hook) const;
    void SyncFrontPosition(Grab& hook) const;

    int stains = StainCount;
    // -1 while not counting.
    float stickTimer = -1.0f;
    bool IsMounted;
};

} // namespace Vinesnap::GameMain
