/*
 * Keeps the links between a candy and the rocket, hand, ants or lantern that carry it. The detach
 * methods copy the links into a snapshot before clearing them, so the caller can still deal with
 * what was let go. For ants, BeginAntCarry sets the segment and cooldown, AdvanceAntCarry runs
 * while antSegment is set, and AdvanceAntCooldown runs only after it has been cleared.
 */
#include "core/game/objects/candy_attachments.hpp"

#include "core/framework/helpers/mover.hpp"

namespace Vinesnap::GameMain {

bool CandyAttachments::BindRocket(GameMain::Rocket* rocket) {
    if (rocket == nullptr) {
        return false;
    }
    Rocket = rocket;
    return true;
}

bool CandyAttachments::TryReleaseRocket(const GameMain::Rocket* rocket) {
    // A late release from a rocket that has since been replaced must not unbind the new one.
    if (rocket == nullptr || Rocket != rocket) {
        return false;
    }
    Rocket = nullptr;
    return true;
}

CandyAttachmentSnapshot CandyAttachments::CaptureInLantern() {
    const CandyAttachmentSnapshot snapshot{Rocket, antSegment, Hand, false};
    InLantern = true;
    Rocket = nullptr;
    Hand = nullptr;
    ResetAnts();
    return snapshot;
}

CandyAttachmentSnapshot CandyAttachments::DetachForTransport() {
    // The rocket is reported as null because it stays bound; InLantern is not touched either.
    const CandyAttachmentSnapshot snapshot{nullptr, antSegment, Hand, false};
    Hand = nullptr;
    ResetAnts();
    return snapshot;
}

CandyAttachmentSnapshot CandyAttachments::DetachAll() {
    const CandyAttachmentSnapshot snapshot{Rocket, antSegment, Hand, InLantern};
    InLantern = false;
    Rocket = nullptr;
    Hand = nullptr;
    ResetAnts();
    return snapshot;
}

bool CandyAttachments::BeginAntCarry(AntsPathSegment* segment, const Framework::Core::Vector& startPosition,
                                     float cooldown, float startTime) {
    if (segment == nullptr) {
        return false;
    }
    antSegment = segment;
    // This second link outlives antSegment, so the cooldown still knows which segment it belongs
    // to.
    lastAntSegment = segment;
    antCooldown = cooldown;
    antCarryPos = startPosition;
    antCarryTime = startTime;
    return true;
}

void CandyAttachments::AdvanceAntCarry(float dt, const Framework::Core::Vector& segmentVelocity) {
    if (antSegment == nullptr) {
        return;
    }
    antCarryTime += dt;
    antCarryPos.x += dt * segmentVelocity.x;
    antCarryPos.y += dt * segmentVelocity.y;
}

bool CandyAttachments::AdvanceAntCooldown(float dt) {
    if (lastAntSegment == nullptr || antSegment != nullptr) {
        return false;
    }
    Framework::Helpers::Mover::MoveVariableToTarget(antCooldown, 0.0f, 1.0f, dt);
    // The exact comparison relies on the move stopping at its target. A cooldown of 0.3 with steps
    // of 0.125 s goes to 0.175, 0.05 and 0, so the third step returns true.
    if (antCooldown == 0.0f) {
        lastAntSegment = nullptr;
        return true;
    }
    return false;
}

void CandyAttachments::ResetAnts() {
    antReleasedByTouch = false;
    antSegment = nullptr;
    // Clearing the last segment too drops any cooldown still running, so AdvanceAntCooldown will
    // not report its end.
    lastAntSegment = nullptr;
    antCooldown = 0.0f;
    antCarryTime = 0.0f;
    antCarryPos = Framework::Core::Vector();
}

} // namespace Vinesnap::GameMain
