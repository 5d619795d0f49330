// Mechanical hands: an open claw takes a candy that comes within reach and carries it, another
// hand may take it over, two open claws clap, and a hand that let go opens again once the candy
// is away.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_claw.hpp"
#include "core/game/objects/mechanical_hand_segment.hpp"
#include "core/game/objects/object_services.hpp"

#include <algorithm>
#include <limits>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// Both anchor flags together make x and y name the middle of the picture, so the clap flash grows
// evenly around its position.
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float ClapSeconds = 0.2f;
constexpr float ClapScale = 1.2f;

// The claw element itself has no bounce: its open hand does.
void BounceOpenHand(MechanicalHand& hand) {
    // Either pointer may be null; then nothing plays and the clap goes on without this bounce.
    if (MechanicalHandClaw* claw = hand.TheClaw(); claw != nullptr && claw->openHand != nullptr) {
        claw->openHand->PlayTimeline(MechanicalHandClaw::CatchBounceTimeline);
    }
}

} // namespace

// Steps the hands in list order: each one moves, drags its candy along, tries to clap, may grab,
// and then may settle to idle. Within one pass a later hand sees what the earlier ones have
// already done. The list keeps its order until the loop is over, because the loop works with
// indices and raw pointers into it.
void GameScene::UpdateHands(float dt) {
    if (Hands.empty()) {
        return;
    }
    bool handedOver = false;
    std::size_t last = Hands.size() - 1;
    for (std::size_t i = 0; i < Hands.size(); ++i) {
        MechanicalHand* hand = Hands[i].get();
        if (hand == nullptr) {
            continue;
        }
        hand->Update(dt);
        const Vector claw = hand->clawPoint->pos;
        if (CandyContext* held = HandHeldCandy(hand); held != nullptr && hand->state == MechanicalHand::StateHolding) {
            CandyBody& body = *held->WholeBody();
            ConstrainedPoint& point = *body.Point;
            // The picture follows at once; the candy has no speed of its own in the claw.
            if (body.Visual != nullptr) {
                // The picture is shifted by the gap between claw and point, so this must run
                // before the point is moved. With the point at x 10 and the claw at x 14 the
                // picture moves by 4; after the assignment below the gap would be 0 and the
                // picture would stay behind.
                body.Visual->x += claw.x - point.pos.x;
                body.Visual->y += claw.y - point.pos.y;
            }
            point.pos = claw;
            point.prevPos = claw;
            // The flag is set on a step where the held candy has a rocket, and the turning starts
            // on the step after, since the two are branches of one test. This block only sets the
            // flag and does not clear it.
            if (!hand->followsSegmentTurn) {
                hand->followsSegmentTurn = held->Lifecycle.Attachments.Rocket != nullptr;
            } else if (const MechanicalHandSegment* turning = hand->rotatingSegment) {
                BaseElement* picture = body.Main != nullptr ? body.Main : body.Visual;
                if (picture != nullptr) {
                    // Adds just the turn the segment made since its previous angle: from 30 to 33
                    // the picture turns by 3 and keeps whatever rotation it had before.
                    picture->rotation += turning->rotation - turning->previousRotation;
                }
            }
        }
        // The largest float stands for no candy near. If nothing lowers it, the grab test below
        // fails, and the same value goes on to TrySettleToIdle.
        float distance = std::numeric_limits<float>::max();
        CandyContext* nearest = NearestGrabbableCandy(claw, distance);
        for (const std::unique_ptr<MechanicalHand>& other : Hands) {
            if (other == nullptr || other.get() == hand) {
                continue;
            }
            // When another hand holds the nearest candy, the distance is measured from claw to
            // claw instead of from claw to candy. It replaces the earlier value rather than taking
            // the smaller one.
            if (nearest != nullptr && other->state == MechanicalHand::StateHolding &&
                nearest->Lifecycle.Attachments.Hand == other.get()) {
                distance = MathHelper::VectDistance(claw, other->clawPoint->pos);
            }
            // Each pair comes up twice in a pass, once from either side, so only the result of
            // TryClapWith keeps the flash, bounces and sound from being repeated.
            if (hand->TryClapWith(other.get())) {
                PlayMechanicalHandClapEffectAt(other->clawPoint->pos);
                BounceOpenHand(*hand);
                BounceOpenHand(*other);
                ObjectServices::PlaySound("hand_clap");
            }
        }
        // Only an idle hand grabs, so a hand that already holds something never takes a second
        // candy. The candy must be present, outside a lantern and not on its way through a sock,
        // and the distance must be strictly below GrabDistance.
        if (nearest != nullptr && hand->state == MechanicalHand::StateIdle &&
            nearest->Lifecycle.Presence() == CandyPresence::Present && !nearest->Lifecycle.Attachments.InLantern &&
            !(nearest->Lifecycle.Transport().has_value() && nearest->Lifecycle.Transport()->sock != nullptr) &&
            distance < MechanicalHand::GrabDistance) {
            CandyBody& body = *nearest->WholeBody();
            ConstrainedPoint& point = *body.Point;
            if (Hands.size() > 1) {
                for (const std::unique_ptr<MechanicalHand>& other : Hands) {
                    // The previous holder is found through the candy's Hand attachment, so this
                    // search has to come before that attachment is overwritten below. The
                    // attachment names one hand, hence the break after the first match.
                    if (other != nullptr && other.get() != hand && other->state == MechanicalHand::StateHolding &&
                        nearest->Lifecycle.Attachments.Hand == other.get()) {
                        other->HandOverTo(*hand, &point);
                        handedOver = true;
                        break;
                    }
                }
            }
            // From here the hand and the candy refer to each other: the hand holds the point and
            // the candy's attachment names the hand. DetachHandsForPoint has to undo both halves.
            hand->HoldPoint(&point);
            last = i;
            nearest->Lifecycle.Attachments.Hand = hand;
            Tutorials->Fire(TutorialEvent::HandGrab, &body);
            DetachCandyFromConveyor(nearest);
            // The bubble pops at the claw and not at the candy's own place. The carrying block
            // above has already run for this hand, so it first pulls the candy to the claw on the
            // next update.
            PopCandyBubbleAt(&body, claw);
            BreakFlyingCandyWings(nearest, true);
            if (nearest->Lifecycle.Attachments.Rocket != nullptr) {
                Framework::Core::Preferences::IncrementIntForKey(Keys::PREFS_GRAB_ROCKET);
            }
            // Other carriers must let go as well, or a snail's weight or a mouse's hold would
            // remain on a candy that now belongs to the hand.
            DropSnailsOfPoint(point);
            DropMouseCandyForPoint(&point);
            RestoreCandyProperties(nearest);
            hand->AnimateCatchWithCandyPartsandAnimationsPool(nearest->HandCatchVisuals(), nearest->HandCatchScale(),
                                                              *AniPool);
            ObjectServices::PlaySound("hand_catch");
        }
        // A hand whose candy was taken over also measures to the taker's claw, as long as some
        // hand is holding. With the candy 80 away and that claw 30 away, 30 is what the settling
        // test receives.
        if (hand->takenOverBy != nullptr &&
            std::any_of(Hands.begin(), Hands.end(), [](const std::unique_ptr<MechanicalHand>& h) {
                return h != nullptr && h->state == MechanicalHand::StateHolding;
            })) {
            distance = std::min(distance, MathHelper::VectDistance(claw, hand->takenOverBy->clawPoint->pos));
        }
        if (hand->TrySettleToIdle(distance) == 2) {
            ObjectServices::PlaySound("hand_drop");
        }
    }
    // The hand that took a candy over is stepped and drawn after the others from now on.
    if (handedOver && last + 1 < Hands.size()) {
        std::unique_ptr<MechanicalHand> taker = std::move(Hands[last]);
        Hands.erase(Hands.begin() + static_cast<std::ptrdiff_t>(last));
        Hands.push_back(std::move(taker));
    }
}

void GameScene::PlayMechanicalHandClapEffectAt(const Vector& position) {
    auto flash = std::make_unique<Framework::Visual::Image>();
    if (!TryPicture(*flash, "obj_robohand", MechanicalHand::ClapFlashQuad)) {
        return;
    }
    flash->anchor = Centre;
    flash->x = position.x;
    flash->y = position.y;
    auto clap = std::make_unique<Timeline>(2, Timeline::LoopNone);
    // Scale and colour run side by side over the same 0.2 seconds. Halfway, at 0.1 seconds, the
    // flash is 1.1 times its size and half faded; all four colour channels go to 0 together.
    clap->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionLinear, 0.0f));
    clap->AddKeyFrame(KeyFrame::MakeScale(ClapScale, ClapScale, KeyFrame::TransitionLinear, ClapSeconds));
    clap->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0.0f));
    clap->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, ClapSeconds));
    clap->delegate = AniPool;
    flash->AddTimelinewithID(std::move(clap), 0);
    // The raw pointer is taken before the move because flash is empty afterwards, while the pool
    // keeps the picture alive for the PlayTimeline call.
    Framework::Visual::Image* placed = flash.get();
    AniPool->AddChild(std::move(flash));
    placed->PlayTimeline(0);
}

} // namespace Vinesnap::GameMain
