#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::GameMain {

class AntsPathSegment;
class MechanicalHand;
class Rocket;

// What was detached from a candy in one go.
struct CandyAttachmentSnapshot {
    GameMain::Rocket* Rocket = nullptr;
    AntsPathSegment* AntSegment = nullptr;
    MechanicalHand* Hand = nullptr;
    bool InLantern = false;
};

// What carries a candy besides its ropes. Every link is non-owning: the scene owns rockets, ant
// trails and hands, and clears them here (through the operations below) when it retires one.
class CandyAttachments {
public:
    // A lantern, a rocket or carrying ants keep gravity off; a hand alone does not.
    bool SuppressGravity() const { return InLantern || Rocket != nullptr || antSegment != nullptr; }
    bool HasActiveRocket() const { return Rocket != nullptr; }
    // Binds the rocket in place of any other; refuses none.
    bool BindRocket(GameMain::Rocket* rocket);
    // Unbinds only that very rocket.
    bool TryReleaseRocket(const GameMain::Rocket* rocket);

    CandyAttachmentSnapshot CaptureInLantern();
    // Hand and ants let go; a bound rocket travels with the candy.
    CandyAttachmentSnapshot DetachForTransport();
    CandyAttachmentSnapshot DetachAll();

    // False without a segment. The scene passes a cooldown of 0.3 s and a start time of 0.01 s.
    bool BeginAntCarry(AntsPathSegment* segment, const Framework::Core::Vector& startPosition, float cooldown,
                       float startTime);
    // While carried: the carry time grows and the carried position moves with the segment's ants.
    void AdvanceAntCarry(float dt, const Framework::Core::Vector& segmentVelocity);
    // While nothing carries the candy, the re-pickup cooldown of the last segment runs down; true
    // on the step it ends (the segment may then pick the candy up again).
    bool AdvanceAntCooldown(float dt);
    void ResetAnts();

    GameMain::Rocket* Rocket = nullptr;
    AntsPathSegment* antSegment = nullptr;
    AntsPathSegment* lastAntSegment = nullptr;
    MechanicalHand* Hand = nullptr;
    float antCooldown = 0.0f;
    float antCarryTime = 0.0f;
    bool InLantern = false;
    bool antReleasedByTouch = false;
    Framework::Core::Vector antCarryPos;
};

} // namespace Vinesnap::GameMain
