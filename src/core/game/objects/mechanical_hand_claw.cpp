/*
 * Shows the end of the arm with three pictures that the claw owns itself instead of adding them as
 * children, so it places, updates and draws them by hand. Draw runs within the element tree and
 * picks the open or closed hand by the owner's state. DrawFingers and DrawActiveHand are for
 * separate passes and go through DrawInChain, which rebuilds the arm's transforms first.
 * InitForHand must run before any of this shows a picture.
 */
#include "core/game/objects/mechanical_hand_claw.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_segment.hpp"
#include "core/game/objects/object_pictures.hpp"

namespace Vinesnap::GameMain {

using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr std::string_view LogCategory = "Game.Hand";
constexpr std::string_view Atlas = "obj_robohand";
constexpr float ReleaseAmplitude = 0.25f;
constexpr float CatchAmplitude = 0.1f;

// Null when the picture cannot be had, which is why each use of the three pictures checks for it.
std::unique_ptr<Image> HandPicture(int quad) {
    std::unique_ptr<Image> picture = MakeObjectPicture<Image>(LogCategory, Atlas, quad);
    if (picture != nullptr) {
        picture->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
        picture->DoRestoreCutTransparency();
    }
    return picture;
}

void AddBounce(Image* picture, int id, float amplitude) {
    if (picture != nullptr) {
        picture->AddTimelinewithID(MechanicalHand::CatchBounceTimelineWithInitialScaleandAmplitude(1.0f, amplitude),
                                   id);
    }
}

} // namespace

MechanicalHandClaw::MechanicalHandClaw() = default;

MechanicalHandClaw::~MechanicalHandClaw() = default;

void MechanicalHandClaw::InitForHand(MechanicalHand* owner) {
    hand = owner;
    openHand = HandPicture(MechanicalHand::OpenHandQuad);
    closedHand = HandPicture(MechanicalHand::ClosedHandQuad);
    fingers = HandPicture(MechanicalHand::FingersQuad);
    AddBounce(openHand.get(), ReleaseBounceTimeline, ReleaseAmplitude);
    AddBounce(openHand.get(), CatchBounceTimeline, CatchAmplitude);
    AddBounce(closedHand.get(), CatchBounceTimeline, CatchAmplitude);
    // The fingers take the larger amplitude for a catch: they swell to 1.25 while the closed hand
    // reaches 1.1.
    AddBounce(fingers.get(), CatchBounceTimeline, ReleaseAmplitude);
}

void MechanicalHandClaw::PlacePictures() {
    CalculateTopLeft();
    for (Image* picture : {openHand.get(), closedHand.get(), fingers.get()}) {
        if (picture != nullptr) {
            picture->x = drawX;
            picture->y = drawY;
        }
    }
}

void MechanicalHandClaw::Draw() {
    PreDraw();
    PlacePictures();
    // Without an owner the open hand is shown.
    Image* shown = hand != nullptr && hand->state == MechanicalHand::StateHolding ? closedHand.get() : openHand.get();
    if (shown != nullptr) {
        shown->Draw();
    }
    PostDraw();
}

void MechanicalHandClaw::DrawInChain(Image* picture) {
    if (hand == nullptr || picture == nullptr) {
        return;
    }
    // Outside the tree's own pass no segment's transform is in force, so each is applied from
    // first to last, then the claw's. They are undone in reverse, as nested transforms must be:
    // with two segments, claw, second, first.
    for (MechanicalHandSegment* segment : hand->segments) {
        segment->PreDraw();
    }
    PreDraw();
    PlacePictures();
    picture->Draw();
    RestoreTransformations();
    for (auto it = hand->segments.rbegin(); it != hand->segments.rend(); ++it) {
        (*it)->RestoreTransformations();
    }
}

// Draws whatever the hand's state, so the caller decides when the fingers belong on screen.
void MechanicalHandClaw::DrawFingers() {
    DrawInChain(fingers.get());
}

void MechanicalHandClaw::DrawActiveHand() {
    if (hand != nullptr && hand->state == MechanicalHand::StateHolding) {
        DrawInChain(closedHand.get());
    }
}

void MechanicalHandClaw::Update(float dt) {
    // The pictures are outside the child list, so their bounces advance only through the calls
    // below.
    PlacePictures();
    for (Image* picture : {openHand.get(), closedHand.get(), fingers.get()}) {
        if (picture != nullptr) {
            picture->Update(dt);
        }
    }
    BaseElement::Update(dt);
}

void MechanicalHandClaw::Dispose(bool disposing) {
    if (disposing) {
        // The owner is only referred to, not owned. With it cleared, DrawInChain returns at once.
        hand = nullptr;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
