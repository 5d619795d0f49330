#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}
namespace Vinesnap::Framework::Visual {
class AnimationsPool;
class Timeline;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class MechanicalHandClaw;
class MechanicalHandSegment;

// A robot arm fixed at one point: a chain of straight segments, each turned relative to the one
// before it, ending in a claw. A rotatable segment carries a button at its joint that turns it (and
// all after it) a quarter turn. The claw grabs a candy that comes near and holds it at its grip
// point until it is tapped, another hand takes the candy, or the scene lets it go. The scene owns
// the hands, finds the candies near them and moves the held candy with the claw.
class MechanicalHand : public Framework::Visual::BaseElement {
public:
    static constexpr int StateIdle = 0;
    static constexpr int StateHolding = 1;
    static constexpr int StateReleasing = 2;

    // Level files drive the allocation; a longer chain than this is refused.
    static constexpr int MaxSegments = 32;
    // Claw points closer than this clap (a hair under 122.4).
    static constexpr float ClapDistance = 122.399994f;
    static constexpr float ClapCooldownSeconds = 0.3f;
    // A candy nearer than this to an idle claw is grabbed.
    static constexpr float GrabDistance = 75.600006f;
    // A releasing hand is idle again once the nearest candy is farther than this.
    static constexpr float SettleDistance = 102.0f;
    // A tap this close to a holding claw lets the candy go.
    static constexpr float ClawTouchRadius = 51.0f;
    static constexpr float DetachSeconds = 0.1f;
    static constexpr float ClawPointWeight = 1e-4f;

    // "obj_robohand".
    static constexpr int ButtonDownQuad = 0;
    static constexpr int ButtonUpQuad = 1;
    static constexpr int CapQuad = 2;
    static constexpr int ArmQuad = 3;
    static constexpr int JointQuad = 4;
    static constexpr int OpenHandQuad = 5;
    static constexpr int ClosedHandQuad = 6;
    static constexpr int FingersQuad = 7;
    static constexpr int GripPointQuad = 8;
    static constexpr int ClapFlashQuad = 9;

    MechanicalHand();
    ~MechanicalHand() override;
    using FrameworkTypes::Dispose;

    // A level angle (degrees) as a segment takes it: negative ones count from a full turn.
    static float SegmentAngleFromLevel(float angle);
    // The grip point relative to the last segment's end, before the chain's turn: from the cap's
    // centre to the grip reference's, or, for a reference farther than 80 (a misplaced frame), a
    // fixed point of the untrimmed picture.
    static Framework::Core::Vector ComputeClawOffset();

    // A segment at the end of the chain, length long and turned to the absolute angle (degrees); it
    // takes over the claw, which it answers. None, with one Warning, beyond MaxSegments.
    MechanicalHandClaw* AddSegmentWithLengthAngleRotatable(float length, float angle, bool rotatable);
    MechanicalHandSegment* LastSegment() const { return segments.empty() ? nullptr : segments.back(); }
    MechanicalHandClaw* TheClaw() const;
    int IndexOfSegment(const MechanicalHandSegment* segment) const;

    // Where joint i lies (0 the hand's own point); where the claw grips.
    Framework::Core::Vector JointAtIndexPosition(int index) const;
    Framework::Core::Vector ClawPosition() const;

    // The chain, the claw point on the grip, the timers.
    void Update(float dt) override;

    void GrabCandy();
    void BeginRelease(bool dropSoundWasPlayed);
    // Releasing and the candy (or the taking hand's claw) beyond 102: idle again. 2 when the drop
    // sound had not played yet (the scene plays it now), 1 when it had, 0 while still releasing.
    int TrySettleToIdle(float distance);
    // Two idle claws close together clap once the player turned one of them, and again only after
    // they were apart for 0.3 s.
    bool TryClapWith(MechanicalHand* other);
    bool CanBeDetachedByBouncer() const { return detachTimer <= 0.0f; }

    // The grab: the claw holds the point at its grip.
    void HoldPoint(Framework::Physics::ConstrainedPoint* candyPoint);
    // Another hand took the candy: the claw lets the point go, silently for now.
    void HandOverTo(MechanicalHand& taker, Framework::Physics::ConstrainedPoint* candyPoint);
    // The player or the scene takes the candy away: the claw opens with "hand_drop".
    void DropHeldPoint(Framework::Physics::ConstrainedPoint* candyPoint);
    // A tap near a holding claw.
    bool IsClawTouched(float touchX, float touchY) const;
    // From the last segment to the first, a raised button whose zone takes the touch is pressed and
    // its segment turns, with "hand_rotate".
    bool TryRotateAt(float touchX, float touchY);
    // The touch that pressed a button ended.
    void ReleaseRotateButtons();

    // The claw closes round the candy, and every picture of the candy bounces from the scale.
    void AnimateCatchWithCandyPartsandAnimationsPool(const std::vector<Framework::Visual::BaseElement*>& candyParts,
                                                     float scale, Framework::Visual::AnimationsPool& pool);
    // Up to s x (1 + a) in 0.05 s, back to s in 0.1 s.
    static std::unique_ptr<Framework::Visual::Timeline>
    CatchBounceTimelineWithInitialScaleandAmplitude(float scale, float amplitude);

    int state = StateIdle;
    // The hand that took this hand's candy away; cleared on every change of state.
    MechanicalHand* takenOverBy = nullptr;
    // The held candy's point hangs on it; it never falls.
    std::unique_ptr<Framework::Physics::ConstrainedPoint> clawPoint;
    // In chain order; the element tree owns them.
    std::vector<MechanicalHandSegment*> segments;
    MechanicalHandSegment* rotatingSegment = nullptr;
    float clapCooldown = 0.0f;
    float detachTimer = 0.0f;
    bool followsSegmentTurn = false;
    bool playerTurned = false;
    bool dropSoundPlayed = false;
    Framework::Core::Vector clawOffset;

protected:
    void Dispose(bool disposing) override;

private:
    Framework::Core::Vector TopLeft() const { return Framework::Core::Vector(drawX, drawY); }

    bool warnedTooManySegments_ = false;
};

} // namespace Vinesnap::GameMain
