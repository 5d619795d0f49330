// Hazards in play: spikes that break candies and set off bombs, bouncers that throw candies back,
// and bombs that explode on contact, push everything away and scatter their debris.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/flash_xml_one_shot_effect.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/barrier_collision.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bomb_break.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/spikes.hpp"

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;

namespace {

constexpr float SpikeHitHalfSize = 15.0f;
constexpr float BombSquareHalfSize = 15.0f;
constexpr float DebrisDelay = 0.1f;
constexpr int DebrisParticles = 7;

} // namespace

// Spikes and bouncers.

bool GameScene::UpdateSpikes() {
    // Returns true as soon as one candy breaks. The remaining bars are then neither updated nor
    // tested in this call, and the body list is not walked any further after BreakCandyBody has
    // changed the candy.
    for (std::size_t i = 0; i < AllSpikes.size(); ++i) {
        Spikes& spikes = *AllSpikes[i];
        spikes.Update(Step, TimeFrozen);
        // An electric bar that is off hurts neither candies nor bombs. The test comes after
        // Update, so its on and off timing keeps running.
        if (spikes.isElectro && !spikes.isOn) {
            continue;
        }
        // Bombs are tested before candies, and a bomb going off does not end the work: the same
        // bar is still checked against the candies.
        DetonateBombsTouchedBySpike(spikes, Step);
        for (CandyBody* body : ActiveCandyBodies(7)) {
            const CandyContext* candy = body->Owner;
            if (candy == nullptr || !candy->Capabilities.CanBeBrokenByHazards ||
                candy->Lifecycle.Attachments.InLantern) {
                continue;
            }
            const ConstrainedPoint& point = *body->Point;
            // The previous position is passed along with the current one, so a fast candy that
            // jumps across the bar between two steps can still count as a hit.
            if (BarrierCollision::Hits(spikes.line1Start, spikes.line1End, spikes.line2Start, spikes.line2End,
                                       point.pos, point.prevPos, SpikeHitHalfSize, true)) {
                Tutorials->Fire(spikes.isElectro ? TutorialEvent::ElectroHit : TutorialEvent::SpikeHit, body);
                BreakCandyBody(body);
                return true;
            }
        }
    }
    return false;
}

void GameScene::UpdateBouncers() {
    const float radius = ActivePhysicsConstants::BouncerCollisionRadius();
    // Only the classic model also tests the way travelled since the last step; the mobile model
    // leaves this off, and the radius comes from the active model too.
    const bool testPath = !ActivePhysicsConstants::UseMobilePhysicsModel();
    for (std::size_t i = 0; i < Bouncers.size(); ++i) {
        Bouncer& bouncer = *Bouncers[i];
        bouncer.Update(Step, TimeFrozen);
        // BeginContactStep and EndContactStep must enclose the whole body walk. Touched reports
        // the contacts in between, and the closing call can then tell which bodies have left the
        // bar.
        bouncer.BeginContactStep();
        for (CandyBody* body : ActiveCandyBodies(8)) {
            ConstrainedPoint& point = *body->Point;
            if (!BarrierCollision::Hits(bouncer.topLeft, bouncer.topRight, bouncer.bottomLeft, bouncer.bottomRight,
                                        point.pos, point.prevPos, radius, testPath)) {
                continue;
            }
            // Contact is reported before the checks that may skip the bounce, so a body touching
            // the bar while time is frozen or while it flies still counts as touching.
            bouncer.Touched(&point);
            CandyContext* candy = body->Owner;
            if (TimeFrozen || candy == nullptr || candy->IsFlying()) {
                continue;
            }
            const MechanicalHand* hand = candy->Lifecycle.Attachments.Hand;
            // The hand has to let go before the bounce, since a holding hand puts the point back
            // on its claw and wipes out its speed on its next update. A hand that cannot be
            // detached keeps the candy, yet the bounce below is still handled.
            if (hand == nullptr || hand->CanBeDetachedByBouncer()) {
                DetachHandsForPoint(&point);
            }
            Tutorials->Fire(TutorialEvent::BouncerHit, body);
            HandleBouncePtDelta(bouncer, point, Step);
        }
        // A body's latch opens once it no longer touches the bar: its next contact bounces again.
        bouncer.EndContactStep();
    }
}

// Bombs.

void GameScene::LiveBombs(std::vector<CandyContext*>& into) const {
    // Refills a vector owned by the caller instead of returning a new one. Retired bombs and those
    // that have exploded but still wait for their debris are left out.
    into.clear();
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (candy->bomb != nullptr && !candy->bomb->hasExploded &&
            candy->Lifecycle.Presence() == CandyPresence::Present) {
            into.push_back(candy.get());
        }
    }
}

void GameScene::DetonateBombsOnContact(float dt) {
    // This walk uses bombScratch_, while DetonateOnTouchingBomb fills bombScratch2_ in the middle
    // of it. Sharing one vector would clear the list under the running loop.
    LiveBombs(bombScratch_);
    for (CandyContext* bomb : bombScratch_) {
        // A bomb may have gone off earlier in this walk.
        if (bomb->bomb->hasExploded) {
            continue;
        }
        // Contact with an ordinary body comes first; other bombs are tried only if that set
        // nothing off.
        if (!DetonateOnTouchingBody(*bomb, dt)) {
            DetonateOnTouchingBomb(*bomb, dt);
        }
    }
}

bool GameScene::DetonateOnTouchingBody(CandyContext& bomb, float dt) {
    const Vector at = bomb.WholeBody()->Point->pos;
    for (CandyBody* body : ActiveCandyBodies(7)) {
        // Other bombs are left to DetonateOnTouchingBomb, which has its own contact distance and
        // sets off both sides.
        if (body->Owner == nullptr || body->Owner->bomb != nullptr) {
            continue;
        }
        if (MathHelper::VectDistance(body->Point->pos, at) <= Bomb::ContactDistance) {
            // The body is stopped before the blast, so the push starts from rest. In the other
            // order this would erase the impulse that ApplyBlastAt has just given.
            StopBodyAtImpact(*body->Point);
            BoomBoomBomb(&bomb, dt);
            return true;
        }
    }
    return false;
}

void GameScene::StopBodyAtImpact(ConstrainedPoint& point) {
    point.v = Vector(0.0f, 0.0f);
    point.a = Vector(0.0f, 0.0f);
    point.posDelta = Vector(0.0f, 0.0f);
    // The previous position is reset as well, because the distance between it and the current one
    // would otherwise carry on as speed.
    point.prevPos = point.pos;
}

bool GameScene::DetonateOnTouchingBomb(CandyContext& bomb, float dt) {
    const Vector at = bomb.WholeBody()->Point->pos;
    LiveBombs(bombScratch2_);
    for (CandyContext* other : bombScratch2_) {
        if (other == &bomb) {
            continue;
        }
        if (MathHelper::VectDistance(other->WholeBody()->Point->pos, at) <= Bomb::BombContactDistance) {
            // The first bomb's blast can still push the second, which has not gone off yet. The
            // second blast skips the first bomb, because hasExploded is set by then.
            BoomBoomBomb(&bomb, dt);
            BoomBoomBomb(other, dt);
            return true;
        }
    }
    return false;
}

void GameScene::DetonateBombsTouchedBySpike(const Spikes& spike, float dt) {
    LiveBombs(bombScratch2_);
    for (CandyContext* bomb : bombScratch2_) {
        const Vector at = bomb->WholeBody()->Point->pos;
        // Only the bar's two stored lines are tested, each against a square around the bomb. One
        // explosion does not stop the walk, so a bar can set off several bombs in one step.
        if (SpikeEdgeCrossesBomb(spike.line1Start, spike.line1End, at) ||
            SpikeEdgeCrossesBomb(spike.line2Start, spike.line2End, at)) {
            BoomBoomBomb(bomb, dt);
        }
    }
}

bool GameScene::SpikeEdgeCrossesBomb(const Vector& edgeStart, const Vector& edgeEnd, const Vector& bombPosition) {
    // The rectangle is given by its corner and size: for a bomb at (100, 50) it starts at (85, 35)
    // and is 30 wide and 30 high.
    return MathHelper::LineInRect(edgeStart.x, edgeStart.y, edgeEnd.x, edgeEnd.y, bombPosition.x - BombSquareHalfSize,
                                  bombPosition.y - BombSquareHalfSize, 2.0f * BombSquareHalfSize,
                                  2.0f * BombSquareHalfSize);
}

void GameScene::BoomBoomBomb(CandyContext* bomb, float dt) {
    if (bomb == nullptr || bomb->bomb == nullptr || bomb->bomb->hasExploded) {
        return;
    }
    // The flag is set before any effect runs, so a second call returns at the guard above and both
    // LiveBombs and ApplyBlastAt already treat this bomb as spent.
    bomb->bomb->hasExploded = true;
    const Vector at = bomb->WholeBody()->Point->pos;
    SpawnExplosionEffectAtXY(at.x, at.y);
    ObjectServices::PlaySound("explosion");
    ApplyBlastAt(at, bomb, dt);
    ReleaseRopesForBody(bomb->WholeBody());
    ExhaustBoundRocket(*bomb);
    // The bomb's body stays in the scene for another 0.1 seconds and is retired together with its
    // debris. The callback holds a raw pointer, so the context has to outlive the delay.
    ScheduleForAttempt([this, bomb] { Selector_bombDebris(bomb); }, DebrisDelay);
}

void GameScene::ExhaustBoundRocket(CandyContext& context) {
    Rocket* rocket = context.Lifecycle.Attachments.Rocket;
    // The rocket is marked spent only if the attachment really gave it up.
    if (rocket != nullptr && context.Lifecycle.Attachments.TryReleaseRocket(rocket)) {
        rocket->state = Rocket::StateSpent;
        rocket->StopAnimation();
    }
}

void GameScene::ApplyBlastAt(const Vector& centre, const CandyContext* source, float dt) {
    // The bodies are copied out first, so this walk uses its own list rather than the one
    // ActiveCandyBodies hands out.
    ActiveCandyBodies(0).CopyTo(bodyScratch_);
    for (CandyBody* body : bodyScratch_) {
        const CandyContext* candy = body->Owner;
        if (candy == nullptr || candy == source || (candy->bomb != nullptr && candy->bomb->hasExploded) ||
            candy->IsFlying()) {
            continue;
        }
        // The offset points from the centre to the body, which is the way it is pushed. A body 3
        // right of and 4 below the centre has the offset (3, 4) and the distance 5.
        const Vector offset = MathHelper::VectSub(body->Point->pos, centre);
        const float distance = MathHelper::VectLength(offset);
        // Strictly inside: a body on the very centre has no direction to be pushed in.
        if (BombDefinition::IsWithinBlast(distance)) {
            body->Point->ApplyImpulseDelta(BombDefinition::BlastImpulseFor(offset, distance), dt);
        }
    }
}

void GameScene::SpawnExplosionEffectAtXY(float x, float y) {
    if (Framework::Visual::FlashXmlOneShotEffect* effect = OneShotEffect("fx_explosion.xml", "fx_explosion", true)) {
        effect->SpawnInto(*AniPool, x, y, 0, 0.0f);
    }
}

void GameScene::Selector_bombDebris(CandyContext* bomb) {
    // Presence is checked again because the candy may have left play during the delay; then there
    // is neither debris nor a second removal.
    if (bomb == nullptr || bomb->Lifecycle.Presence() != CandyPresence::Present) {
        return;
    }
    const Vector at = bomb->WholeBody()->Point->pos;
    SpawnBombDebrisAtXY(at.x, at.y);
    TryRetireCandyBody(bomb->WholeBody(), CandyRemovalReason::Hazard);
}

void GameScene::SpawnBombDebrisAtXY(float x, float y) {
    auto image = std::make_unique<Framework::Visual::Image>();
    if (!TryPicture(*image, "obj_bomb", -1)) {
        return;
    }
    image->DoRestoreCutTransparency();
    auto debris = std::make_unique<BombBreak>();
    debris->InitWithTotalParticlesandImageGrid(DebrisParticles, std::move(image));
    // Under inverted gravity both the pull and the launch angle change sign, which mirrors the
    // burst vertically: an angle of 90 becomes -90.
    if (Gravity.IsInverted()) {
        debris->gravity.y = -debris->gravity.y;
        debris->angle = -debris->angle;
    }
    Framework::Visual::AnimationsPool* pool = AniPool;
    // The handler captures the pool itself and not the scene, and it is set before the system
    // starts so that the pool hears when the particles are done.
    debris->onFinished = [pool](Framework::Visual::Particles* system) { pool->ParticlesFinished(system); };
    debris->x = x;
    debris->y = y;
    debris->StartSystem(DebrisParticles);
    AniPool->AddChild(std::move(debris));
}

} // namespace Vinesnap::GameMain
