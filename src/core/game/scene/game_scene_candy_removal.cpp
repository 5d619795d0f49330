// Candies pushing each other apart, the one way a candy body leaves play (with what it releases),
// and candies broken by hazards.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/candy_break_particles.hpp"
#include "core/game/objects/candy_collision.hpp"
#include "core/game/objects/candy_skin_helper.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/split_candy_state.hpp"

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;

namespace {

// Two plain candies of the classic model nudge each other within 0.9 of 112 units.
constexpr float NudgeDistance = 0.9f * 112.0f;
// Measured between body centres, with the limit itself counting as contact: an axe 96 units from a
// candy breaks it, one 97 units away does not.
constexpr float HazardContactDistance = 96.0f;
// Serves both as the size the particle system is built with and as the number it is started with,
// so the two stay equal.
constexpr int BreakParticles = 5;

} // namespace

// Visits each unordered pair of candies once. A pair of ordinary candies in the classic model gets
// a soft nudge; other pairs are pushed apart as soon as they overlap.
void GameScene::ResolveCandyCollisions(float dt) {
    const bool classic = !ActivePhysicsConstants::UseMobilePhysicsModel();
    const std::size_t n = Candies.size();
    // The count is taken once, so candies appended during the pass wait for the next one, while
    // the test against the live size keeps the index valid if the list shrinks. The inner loop
    // does the same.
    for (std::size_t i = 0; i < n && i < Candies.size(); ++i) {
        CandyContext& a = *Candies[i];
        if (!CandyCollision::ShouldParticipate(&a)) {
            continue;
        }
        for (std::size_t j = i + 1; j < n && j < Candies.size(); ++j) {
            CandyContext& b = *Candies[j];
            if (!CandyCollision::ShouldParticipate(&b)) {
                continue;
            }
            // With both candies held by hands, neither may be pushed out of its grip, so the pair
            // is left alone.
            if (a.Lifecycle.Attachments.Hand != nullptr && b.Lifecycle.Attachments.Hand != nullptr) {
                continue;
            }
            ConstrainedPoint& pa = *a.WholeBody()->Point;
            ConstrainedPoint& pb = *b.WholeBody()->Point;
            if (classic && a.Capabilities == CandyCapabilities::Candy() &&
                b.Capabilities == CandyCapabilities::Candy()) {
                // Two ordinary candies only nudge each other while they approach; they may overlap.
                const float d = MathHelper::VectDistance(pa.pos, pb.pos);
                // Since j starts above i, the smaller index comes first and a pair has a single
                // entry in the map.
                const std::pair<int, int> key(static_cast<int>(i), static_cast<int>(j));
                const auto known = CandyPairDistances.find(key);
                // A pair seen for the first time gets 0, which no distance is below, so the first
                // step just records and cannot nudge.
                const float previous = known != CandyPairDistances.end() ? known->second : 0.0f;
                // The limit is 100.8 units. Going from 105 to 100 nudges the pair; moving on from
                // 100 to 102 does not, because the candies are already parting.
                if (d <= NudgeDistance && previous > d) {
                    // One impulse is used with opposite signs, so the pair as a whole gains no
                    // push in either direction.
                    const Vector u = CandyCollision::HtmlNudgeImpulse(pa, pb);
                    pa.ApplyImpulseDelta(u, dt);
                    pb.ApplyImpulseDelta(MathHelper::VectNeg(u), dt);
                }
                // The distance is stored for far pairs too; otherwise the step in which they first
                // come within reach would have nothing to compare with.
                if (known != CandyPairDistances.end()) {
                    known->second = d;
                } else {
                    CandyPairDistances.emplace(key, d);
                }
                continue;
            }
            const float contact = CandyCollision::PairDistance(a, b);
            const Vector between = MathHelper::VectSub(pa.pos, pb.pos);
            // Both sides are squared, which saves a root. With a contact distance of 50 and an
            // offset of (30, 30), 2500 exceeds 1800 and the pair is separated; exact touching is
            // not an intersection.
            if (contact * contact > MathHelper::VectDot(between, between)) {
                CandyCollision::HandleCandyIntersection(pa, pb, contact);
            }
        }
    }
}

// Changes the lifecycle state and nothing else; ropes, bubbles and carriers are left to the
// caller. The snapshot is handed on for a whole candy alone, so for a half it stays as the caller
// made it. A body without an owner, or a half whose candy is not split, gives false.
bool GameScene::TryCommitCandyRemoval(CandyBody* body, CandyRemovalReason reason, CandyAttachmentSnapshot& snapshot) {
    CandyContext* candy = body != nullptr ? body->Owner : nullptr;
    if (candy == nullptr) {
        return false;
    }
    switch (body->Role) {
    case CandyBodyRole::Whole:
        return candy->Lifecycle.TryRemove(reason, snapshot);
    case CandyBodyRole::FirstHalf:
        return candy->Lifecycle.Split() != nullptr && candy->Lifecycle.Split()->first.TryRemove(reason);
    case CandyBodyRole::SecondHalf:
        return candy->Lifecycle.Split() != nullptr && candy->Lifecycle.Split()->second.TryRemove(reason);
    }
    return false;
}

// The removal is committed before anything is released. A false result therefore means that ropes,
// bubble and carriers were left as they were, and callers such as BreakCandyBody stop there
// without showing effects.
bool GameScene::TryRetireCandyBody(CandyBody* body, CandyRemovalReason reason) {
    if (body == nullptr || body->Owner == nullptr) {
        return false;
    }
    CandyAttachmentSnapshot snapshot;
    if (!TryCommitCandyRemoval(body, reason, snapshot)) {
        return false;
    }
    // A half passes null because its commit did not fill the snapshot.
    ReleaseRemovalOwnership(*body, reason, body->Role == CandyBodyRole::Whole ? &snapshot : nullptr);
    if (body->Owner->Capabilities.CanBeEaten) {
        BreakAllFlyingCandyWings(reason != CandyRemovalReason::OffScreen);
    }
    return true;
}

// Expects the removal to be committed already. Ropes and bubble are released for every role, while
// hand, snails, mouse, rocket, lantern and belt are dealt with for a whole candy alone. The owner
// and the snapshot may be null, the point may not.
void GameScene::ReleaseRemovalOwnership(CandyBody& body, CandyRemovalReason reason,
                                        const CandyAttachmentSnapshot* snapshot) {
    ConstrainedPoint* point = body.Point;
    ReleaseRopesForBody(&body);
    DetachRopeConstraintsForPoint(point);
    // Ropes may still be tied to the point of the whole candy after a split, so a half lets go of
    // those as well.
    if (body.Role != CandyBodyRole::Whole && body.Owner != nullptr && body.Owner->WholeBody() != nullptr) {
        DetachRopeConstraintsForPoint(body.Owner->WholeBody()->Point);
    }
    ReleaseBubbleForRemoval(body, reason);
    if (body.Role == CandyBodyRole::Whole) {
        // The hand comes from the snapshot taken at the commit, not from the live attachments.
        ReleaseDetachedHand(snapshot != nullptr ? snapshot->Hand : nullptr, point);
        DetachSnailsForPoint(point);
        DropMouseCandyForPoint(point);
        if (snapshot != nullptr && snapshot->AntSegment != nullptr) {
            ObjectServices::PlaySound("ants_drop_candy");
        }
        if (snapshot != nullptr && snapshot->Rocket != nullptr) {
            snapshot->Rocket->state = Rocket::StateSpent;
            snapshot->Rocket->StopAnimation();
        }
        CancelPendingLanternCaptureForRemoval(point);
        Lanterns.CancelCandyCaptureForRemoval(point);
        if (ConveyorBelts != nullptr && body.Owner != nullptr) {
            // A belt carries an axe or a bomb by its picture, which stays after the body is gone.
            for (HangingHazard* hazard : {static_cast<HangingHazard*>(body.Owner->axe),
                                          static_cast<HangingHazard*>(body.Owner->bomb)}) {
                // Casting a null axe or bomb pointer to its base gives null again, so ordinary
                // candies pass through this loop without effect.
                if (hazard != nullptr) {
                    ConveyorBelts->Remove(*hazard);
                }
            }
        }
    }
    // Comes last, so that it overrides whatever value the releases above leave in the flag.
    point->disableGravity = false;
}

void GameScene::ReleaseDetachedHand(MechanicalHand* hand, ConstrainedPoint* point) {
    if (hand == nullptr) {
        return;
    }
    hand->DropHeldPoint(point);
}

// Used when a candy goes on a trip and comes back. Unlike ReleaseLanternCaptureAttachments it
// leaves the rocket running, so a sock can pass candy and rocket on together.
void GameScene::ReleaseTransportAttachments(const CandyAttachmentSnapshot* snapshot, ConstrainedPoint* point) {
    ReleaseDetachedHand(snapshot != nullptr ? snapshot->Hand : nullptr, point);
    DropMouseCandyForPoint(point);
    if (snapshot != nullptr && snapshot->AntSegment != nullptr) {
        ObjectServices::PlaySound("ants_drop_candy");
    }
    // Gravity is worked out anew instead of simply switched on, because something that still holds
    // the candy may need it off.
    if (const CandyContext* candy = CandyForPointOrNull(point)) {
        point->disableGravity = IsCandyGravitySuppressed(candy);
    }
}

// Does the work of ReleaseTransportAttachments and also ends the rocket, which does not follow a
// candy into a lantern.
void GameScene::ReleaseLanternCaptureAttachments(const CandyAttachmentSnapshot* snapshot, ConstrainedPoint* point) {
    ReleaseDetachedHand(snapshot != nullptr ? snapshot->Hand : nullptr, point);
    DropMouseCandyForPoint(point);
    if (snapshot != nullptr && snapshot->AntSegment != nullptr) {
        ObjectServices::PlaySound("ants_drop_candy");
    }
    if (snapshot != nullptr && snapshot->Rocket != nullptr) {
        snapshot->Rocket->state = Rocket::StateSpent;
        snapshot->Rocket->StopAnimation();
    }
    if (const CandyContext* candy = CandyForPointOrNull(point)) {
        point->disableGravity = IsCandyGravitySuppressed(candy);
    }
}

void GameScene::CancelPendingLanternCaptureForRemoval(const ConstrainedPoint* point) {
    // Matching by point keeps a capture that waits for another candy. Resetting drops it without
    // running Complete.
    if (PendingCapture != nullptr && PendingCapture->point == point) {
        PendingCapture.reset();
    }
}

void GameScene::CompletePendingLanternCapture(const PendingLanternCapture* capture) {
    // The pointer serves as a ticket: a call that arrives after its capture was cancelled or
    // replaced no longer matches and does nothing. Null needs its own test, since it would equal
    // an empty PendingCapture.
    if (capture == nullptr || capture != PendingCapture.get()) {
        return;
    }
    // Ownership moves to a local first, so the member is already empty while Complete runs and the
    // capture still lives until the end of the call.
    const std::unique_ptr<PendingLanternCapture> due = std::move(PendingCapture);
    due->Complete(CandyForPointOrNull(due->point));
}

void GameScene::ReleasePendingSecondGhostBubbleForBody(const CandyBody* body) {
    // Compares addresses, so the parked ghost of another body is left alone.
    if (ParkedGhost.has_value() && &ParkedGhost->Owner() == body) {
        CancelParkedGhostBubble();
    }
}

void GameScene::CancelParkedGhostBubble() {
    if (!ParkedGhost.has_value()) {
        return;
    }
    // Copied and cleared before Cancel runs its callback, so code reached from there finds no
    // parked ghost and cannot cancel it twice.
    const ParkedGhostBubble parked = *ParkedGhost;
    ParkedGhost.reset();
    parked.Cancel([this](Bubble& bubble) { ReleaseGhostForBubble(&bubble); });
}

void GameScene::DetachRopeConstraintsForPoint(const ConstrainedPoint* point) {
    for (std::size_t i = 0; i < Ropes.Entries.size(); ++i) {
        const RopeEntry& entry = Ropes.Entries[i];
        if (entry.Rope == nullptr) {
            continue;
        }
        const RopeCutPart cut = entry.CutPartForCandy(point);
        const auto& parts = entry.Rope->parts;
        // The link to remove lies between the found part and the next, so both must exist. With 5
        // parts, index 3 passes and index 4 is skipped.
        if (!cut.found || cut.index < 0 || static_cast<std::size_t>(cut.index) + 1 >= parts.size()) {
            continue;
        }
        // A link that is already gone is not removed again, which makes repeated calls for one
        // point harmless.
        if (parts[static_cast<std::size_t>(cut.index) + 1]->HasConstraintTo(
                parts[static_cast<std::size_t>(cut.index)])) {
            entry.Rope->RemovePart(cut.index);
        }
    }
}

// Eaten and hazard removals pop the bubble with its effects; the remaining reasons take it away
// quietly.
void GameScene::ReleaseBubbleForRemoval(CandyBody& body, CandyRemovalReason reason) {
    if (body.Bubble == nullptr) {
        return;
    }
    if (reason == CandyRemovalReason::Eaten) {
        PopCandyBubble(&body);
        return;
    }
    if (reason == CandyRemovalReason::Hazard) {
        PopCandyBubbleAt(&body, body.Point->pos);
        return;
    }
    // Off screen and to a spider the bubble goes without popping.
    ReleaseGhostForBubble(body.Bubble);
    // The field is cleared only after these releases, because they still need the bubble it points
    // to.
    ReleasePendingSecondGhostBubbleForBody(&body);
    ReleaseLevelBubble(body.Bubble);
    body.Bubble = nullptr;
    body.InGhostBubble = false;
    for (BaseElement* image : {body.bubbleVisual, body.ghostBubbleVisual}) {
        if (image != nullptr) {
            image->visible = false;
        }
    }
}

// Breaks at most one candy per call and reports whether it did. Returning at once also avoids
// walking on through a body list that the removal may have changed.
bool GameScene::BreakCandyTouchedByAxes() {
    for (std::size_t i = 0; i < Candies.size(); ++i) {
        const CandyContext& axe = *Candies[i];
        if (axe.axe == nullptr || axe.Lifecycle.Presence() != CandyPresence::Present || axe.WholeBody() == nullptr) {
            continue;
        }
        const Vector edge = axe.WholeBody()->Point->pos;
        for (CandyBody* body : ActiveCandyBodies(7)) {
            const CandyContext* candy = body->Owner;
            if (candy == nullptr || !candy->Capabilities.CanBeBrokenByHazards ||
                candy->Lifecycle.Attachments.InLantern) {
                continue;
            }
            if (MathHelper::VectDistance(body->Point->pos, edge) <= HazardContactDistance) {
                BreakCandyBody(body);
                return true;
            }
        }
    }
    return false;
}

void GameScene::BreakCandyBody(CandyBody* body) {
    if (body == nullptr) {
        return;
    }
    // Read before the removal, so picture and particles appear where the candy broke even if
    // releasing its attachments moves the point.
    const Vector at = body->Point->pos;
    if (!TryRetireCandyBody(body, CandyRemovalReason::Hazard)) {
        return;
    }
    if (body->Visual != nullptr) {
        body->Visual->x = at.x;
        body->Visual->y = at.y;
    }
    SpawnCandyBreakParticles(at.x, at.y);
    // The break is shown in any case, but a level whose outcome can no longer change does not
    // schedule a loss.
    if (FlowState.CanTriggerOutcome()) {
        ScheduleGameLost(0.3f);
    }
}

void GameScene::SpawnCandyBreakParticles(float x, float y) {
    const std::string resource = CandySkinHelper::GetCandyResource(ObjectServices::SelectedCandySkin());
    auto image = std::make_unique<Framework::Visual::Image>();
    // Without the picture the particles are left out, and the sound below still plays.
    if (TryPicture(*image, resource, -1)) {
        image->DoRestoreCutTransparency();
        auto particles = std::make_unique<CandyBreak>();
        particles->InitWithTotalParticlesandImageGrid(BreakParticles, std::move(image));
        if (Gravity.IsInverted()) {
            particles->gravity.y = ActivePhysicsConstants::UseMobilePhysicsModel() ? -1500.0f : -500.0f;
            particles->angle = 90.0f;
        }
        // The callback captures the pool pointer by value and so does not depend on the scene
        // object.
        Framework::Visual::AnimationsPool* pool = AniPool;
        particles->onFinished = [pool](Framework::Visual::Particles* system) { pool->ParticlesFinished(system); };
        particles->x = x;
        particles->y = y;
        // Must be started before the move below, which leaves the local pointer empty.
        particles->StartSystem(BreakParticles);
        AniPool->AddChild(std::move(particles));
    }
    ObjectServices::PlaySound("candy_break");
}

} // namespace Vinesnap::GameMain
