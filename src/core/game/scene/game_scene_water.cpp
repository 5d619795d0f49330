// The level's water (splashes at its surface, draining, buoyancy and sinking stickers), snails
// riding candies, the lift of bubbles and the drag on candies pushed by rockets.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/water_element.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Physics::ConstrainedPoint;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// Height at which draining stops. The surface is drawn at the map's bottom edge minus the height,
// so here it lies 1440 units under that edge.
constexpr float LowestWater = -1440.0f;

bool Mobile() {
    return ActivePhysicsConstants::UseMobilePhysicsModel();
}

// Pushes the point against its own velocity by 1 / damping, plus the lift.
void Brake(ConstrainedPoint& point, float damping, float lift, float dt) {
    // The damping is a divisor: a smaller one brakes harder, and it must not be zero. With v =
    // (10, -4), damping 2 and lift -3 the impulse is (-5, 2 - 3) = (-5, -1). Y grows downward, so
    // a negative lift pushes up.
    point.ApplyImpulseDelta(Vector(-point.v.x / damping, -point.v.y / damping + lift), dt);
}

} // namespace

// Compares each floating candy's box with the surface and remembers the answer in the body's two
// flags, so that the splash and the underwater count come once per crossing and not once per
// frame. It only reads positions; the forces of the water are applied later in the same update, by
// UpdateWater.
void GameScene::UpdateWaterSurface() {
    if (Water == nullptr) {
        return;
    }
    Water->Update(Step);
    const float band = Mobile() ? 6.0f : 2.0f;
    const float surface = Water->y;
    const float waterLeft = Water->x;
    const float waterRight = Water->x + static_cast<float>(Water->width);
    for (CandyBody* body : ActiveCandyBodies(1)) {
        if (body->Owner == nullptr || !body->Owner->Capabilities.CanFloatInWater || body->Visual == nullptr) {
            continue;
        }
        const auto& visual = static_cast<const GameObject&>(*body->Visual);
        const float left = visual.drawX + visual.boundingBox.x;
        const float top = visual.drawY + visual.boundingBox.y;
        const float right = left + visual.boundingBox.width;
        const float bottom = top + visual.boundingBox.height;
        // The band widens the surface line both ways. With surface 500 and band 2, a box from 495
        // to 515 touches, and one whose top is at 503 no longer does.
        const bool touches =
            right >= waterLeft && waterRight >= left && bottom >= surface - band && surface + band >= top;
        // The flag still holds the last update's answer here, so it must be written after this
        // test. A candy that comes back up into the band splashes again.
        if (touches && !body->AtWaterSurface) {
            Water->AddWaterParticlesAtXY(visual.x, surface + (Mobile() ? 9.0f : 3.0f));
            ObjectServices::PlaySound("water_splash");
        }
        body->AtWaterSurface = touches;
        // True once the whole box is under the line, as y grows downward. The counter is a stored
        // preference, so it goes up on the change only: a candy that stays down counts once.
        const bool below = top > surface;
        if (below && !body->BelowWaterSurface) {
            Framework::Core::Preferences::IncrementIntForKey(Keys::PREFS_UNDERWATER);
        }
        body->BelowWaterSurface = below;
    }
}

// Lowers the water, then pushes what is in it. The level moves first, so that the submersion tests
// below use this update's surface.
void GameScene::UpdateWater() {
    if (Water == nullptr) {
        return;
    }
    // The height may go below zero, and the surface then sinks out under the map. With origin 0
    // and map height 480, a height of 100 puts the surface at 380 with 100 units of water. A
    // height of -20 puts it at 500, and the element's own height stays 0.
    if (WaterHeight > LowestWater && WaterSpeed > 0.0f) {
        Framework::Helpers::Mover::MoveVariableToTarget(WaterHeight, LowestWater, WaterSpeed, Step);
        Water->y = MapOriginY + MapHeight - WaterHeight;
        Water->height = WaterHeight > 0.0f ? Framework::Core::SaturatingToInt(WaterHeight) : 0;
    }
    // Water drained to zero or less no longer carries candies, although the element still exists
    // and keeps sinking.
    if (WaterHeight > 0.0f) {
        const float radius = ActivePhysicsConstants::WaterCandyCollisionRadius();
        for (CandyBody* body : ActiveCandyBodies(1)) {
            CandyContext* candy = body->Owner;
            if (candy == nullptr || !candy->Capabilities.CanFloatInWater) {
                continue;
            }
            ConstrainedPoint& point = *body->Point;
            if (!WaterSubmersion::IsSubmerged(point.pos.x, point.pos.y, Water->x, Water->y,
                                              static_cast<float>(Water->width), radius)) {
                continue;
            }
            float damping = ActivePhysicsConstants::WaterDamping();
            // The base is shared by the weight, so a heavier candy rises more slowly: twice the
            // weight gets half the lift.
            float lift = ActivePhysicsConstants::WaterVerticalImpulseBase() / point.Weight();
            // An attached rocket changes both values whatever its state, so a spent one still
            // counts. The multiplier goes into the divisor of Brake, the other constant divides
            // the lift.
            if (Rocket* rocket = candy->Lifecycle.Attachments.Rocket) {
                damping *= ActivePhysicsConstants::WaterRocketDampingMultiplier();
                lift /= ActivePhysicsConstants::WaterRocketImpulseDivisor();
                // Leaving the flying state is what makes the sound play once; the rocket stays
                // attached to the candy.
                if (rocket->state == Rocket::StateFlying) {
                    ObjectServices::PlaySound("rocket_in_water");
                    rocket->state = Rocket::StateSpent;
                    rocket->StopAnimation();
                }
            }
            Brake(point, damping, lift, Step);
        }
    }
    // Draining and the push on candies above also run while time is frozen. Only the stickers
    // below wait.
    if (TimeFrozen) {
        return;
    }
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        Bungee* rope = grab->Rope();
        if (grab->mount == nullptr || grab->mount->IsMounted || rope == nullptr || rope->head == nullptr ||
            grab->y <= Water->y) {
            continue;
        }
        // A sticker that fell into the water sinks, dragging its rope's end down.
        Brake(*rope->head, ActivePhysicsConstants::WaterDamping(), ActivePhysicsConstants::WaterRopeAnchorImpulse(),
              Step);
    }
}

// Moves each snail on by its state: a waiting one looks for a candy to board, a riding one turns
// with its candy, and a gone one is removed.
void GameScene::UpdateSnails() {
    // Counts down from the last index to 0, so erasing entry i shifts only entries already
    // visited. The test comes before the decrement, which keeps the unsigned index from wrapping
    // inside the loop.
    for (std::size_t i = Snails.size(); i-- > 0;) {
        Snail* snail = Snails[i].get();
        if (snail == nullptr) {
            Snails.erase(Snails.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        snail->Update(Step);
        CandyContext* candy = CandyForPointOrNull(static_cast<const ConstrainedPoint*>(snail->AttachedPoint()));
        if (snail->state == Snail::StateRiding && candy != nullptr) {
            // The offset was fixed on boarding, so the snail turns as far as the candy has turned
            // since. Boarding with offset 0 at candy rotation 30 stores 30: the snail shows 0, and
            // 20 once the candy reaches 50.
            snail->rotation = candy->InteractionRotation() - snail->angleOffset;
            if (SnailBubblePop::ShouldPop(true, snail->AttachedPoint() != nullptr,
                                          candy->WholeBody()->Bubble != nullptr)) {
                PopCandyBubble(candy->WholeBody());
            }
        } else if (snail->state == Snail::StateWaiting) {
            for (CandyBody* body : ActiveCandyBodies(19)) {
                CandyContext* owner = body->Owner;
                if (owner == nullptr || body->Visual == nullptr) {
                    continue;
                }
                const bool touching =
                    GameObject::ObjectsIntersect(static_cast<const GameObject&>(*body->Visual), *snail);
                if (SnailAttach::ShouldAttach(false, owner->Capabilities.CanBeDraggedBySnail, touching)) {
                    // Has to come before AttachToPoint, as it works on the same point and would
                    // otherwise concern the new rider too.
                    DetachSnailsForPoint(body->Point);
                    snail->angleOffset = owner->InteractionRotation() + snail->angleOffset;
                    // The weight changes only when the attachment succeeds.
                    if (snail->AttachToPoint(body->Point)) {
                        body->Point->SetWeight(SnailWeight::WithSnailAttached(body->Point->Weight()));
                    }
                    // One snail boards at most one candy: the first match in the list ends the
                    // search.
                    break;
                }
            }
        }
        // Tested after the state handling, so a snail that ends in this update is removed in it
        // too. Ownership moves to a local first, which keeps the snail alive until Dispose has
        // run, when the list no longer holds it.
        if (snail->state == Snail::StateGone) {
            std::unique_ptr<Snail> gone = std::move(Snails[i]);
            Snails.erase(Snails.begin() + static_cast<std::ptrdiff_t>(i));
            gone->Dispose();
        }
    }
}

// Runs after UpdateWater, so a candy in a bubble under water gets both pushes. Candies flying into
// a mouth are left alone.
void GameScene::ApplyBubbleLift() {
    const float lift = ActivePhysicsConstants::BubbleImpulseY();
    const float damping = ActivePhysicsConstants::BubbleImpulseDamping();
    for (CandyBody* body : ActiveCandyBodies(4)) {
        if (body->Bubble == nullptr || (body->Owner != nullptr && body->Owner->IsFlying())) {
            continue;
        }
        // Only the lift changes sign with gravity; the braking always opposes the velocity.
        Brake(*body->Point, damping, Gravity.IsInverted() ? -lift : lift, Step);
    }
}

// Brakes candies that have a rocket, without any lift. The test is on the attachment and not on
// the rocket's state, so a rocket put out by water still counts.
void GameScene::ApplyRocketDamping() {
    if (!ActivePhysicsConstants::RocketDampsCandyVelocity()) {
        return;
    }
    for (std::size_t i = 0; i < Candies.size(); ++i) {
        CandyContext& candy = *Candies[i];
        if (candy.Lifecycle.Attachments.Rocket == nullptr || candy.WholeBody() == nullptr) {
            continue;
        }
        ConstrainedPoint& point = *candy.WholeBody()->Point;
        // The same test as in UpdateWater, so both agree on which candies are under water. Water
        // at zero height or less counts as none.
        const bool submerged =
            Water != nullptr && WaterHeight > 0.0f &&
            WaterSubmersion::IsSubmerged(point.pos.x, point.pos.y, Water->x, Water->y, static_cast<float>(Water->width),
                                         ActivePhysicsConstants::WaterCandyCollisionRadius());
        const float damping =
            submerged ? ActivePhysicsConstants::WaterDamping() * ActivePhysicsConstants::WaterRocketDampingMultiplier()
                      : ActivePhysicsConstants::RocketActiveVelocityDamping();
        Brake(point, damping, 0.0f, Step);
    }
}

} // namespace Vinesnap::GameMain
