/*
 * Builds, turns and draws one piece of a jointed arm. Rotate builds a quarter-turn timeline on the
 * segment itself, and TimelineFinished clears it and starts a queued turn if there is one. Update
 * counts the time since the turn began, which decides when a further call may queue. The joint,
 * cap, arm and button are members rather than children, so PlaceParts has to position them and
 * Draw has to paint them; the claw hangs as a child.
 */
#include "core/game/objects/mechanical_hand_segment.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tiled_image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_claw.hpp"
#include "core/game/objects/object_pictures.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::TiledImage;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.Hand";
constexpr std::string_view Atlas = "obj_robohand";
constexpr float ButtonTouchRadius = 90.0f;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

std::unique_ptr<Image> CentredPicture(int quad) {
    std::unique_ptr<Image> picture = MakeObjectPicture<Image>(LogCategory, Atlas, quad);
    if (picture != nullptr) {
        picture->anchor = Centre;
    }
    return picture;
}

float WholeDegrees(float degrees) {
    return static_cast<float>(Framework::Core::SaturatingToInt(degrees));
}

} // namespace

bool MechanicalHandButton::IsInTouchZoneXYforTouchDown(float touchX, float touchY, bool) {
    if (segment == nullptr || segment->hand == nullptr) {
        return false;
    }
    // The joint's position comes from the hand, so the segment must first be found in its chain. A
    // negative index means it is not there, and no touch can hit.
    const int index = segment->hand->IndexOfSegment(segment);
    if (index < 0) {
        return false;
    }
    return VectDistance(Vector(touchX, touchY), segment->hand->JointAtIndexPosition(index)) < ButtonTouchRadius;
}

MechanicalHandSegment::MechanicalHandSegment() = default;

MechanicalHandSegment::~MechanicalHandSegment() = default;

void MechanicalHandSegment::InitWithPositionLengthAngleRotatable(const Vector& position, float segmentLength,
                                                                 float angle, bool rotatable, MechanicalHand* owner) {
    x = position.x;
    y = position.y;
    rotation = angle;
    previousRotation = angle;
    length = segmentLength;
    endOffset = Vector(segmentLength, 0.0f);
    isRotatable = rotatable;
    hand = owner;
    CentreOnParent(*this);
    childsInheritTransform = true;

    joint = CentredPicture(MechanicalHand::JointQuad);
    cap = CentredPicture(MechanicalHand::CapQuad);
    if (Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(Atlas)) {
        arm = std::make_unique<TiledImage>();
        arm->InitWithTexture(atlas);
        arm->tiledQuad = MechanicalHand::ArmQuad;
        arm->width = Framework::Core::SaturatingToInt(segmentLength);
        arm->height = Framework::Core::SaturatingToInt(Image::GetQuadSize(*atlas, MechanicalHand::ArmQuad).y);
        arm->anchor = AnchorLeft | AnchorVCenter;
    }
    if (rotatable) {
        std::unique_ptr<Image> up = MakeObjectPicture<Image>(LogCategory, Atlas, MechanicalHand::ButtonUpQuad);
        std::unique_ptr<Image> down = MakeObjectPicture<Image>(LogCategory, Atlas, MechanicalHand::ButtonDownQuad);
        rotateButton = std::make_unique<MechanicalHandButton>();
        rotateButton->InitWithUpElementDownElementandID(std::move(up), std::move(down), ButtonId);
        rotateButton->anchor = Centre;
        rotateButton->segment = this;
    }

    // A segment 120 long puts its claw at (120, 0) in its own frame. Because children inherit the
    // transform, the claw swings round the joint as the segment turns.
    auto claw = std::make_unique<MechanicalHandClaw>();
    claw->InitForHand(owner);
    claw->x = segmentLength;
    claw->y = 0.0f;
    CentreOnParent(*claw);
    AddChildwithID(std::move(claw), 0);
}

void MechanicalHandSegment::Rotate() {
    // Noted before the early return, so that a tap during a turn survives it. In a turn of 0.25 s,
    // a tap at 0.05 s is dropped and one at 0.2 s is queued; more taps set the same flag, so at
    // most one turn waits.
    if (turnRepeatArmed) {
        turnQueued = true;
    }
    const bool turning = currentTimeline != nullptr && currentTimeline->state == Timeline::StatePlaying;
    if (!isRotatable || turning) {
        return;
    }
    // This tap is being served now, so its own queue mark is cleared as well; otherwise one tap on
    // a resting segment would turn it twice.
    turnRepeatArmed = false;
    turnQueued = false;
    sinceTurnStart = 0.0f;
    auto turn = std::make_unique<Timeline>(2);
    // From 45 the arm goes to 135. The angle is not wrapped here: a turn from 270 ends at 360,
    // which keeps the direction of motion.
    turn->AddKeyFrame(KeyFrame::MakeRotation(WholeDegrees(rotation), KeyFrame::TransitionLinear, 0.0f));
    turn->AddKeyFrame(KeyFrame::MakeRotation(WholeDegrees(rotation + 90.0f), KeyFrame::TransitionLinear, TurnSeconds));
    turn->delegate = this;
    AddTimelinewithID(std::move(turn), TurnTimeline);
    targetRotation = rotation + 90.0f;
    PlayTimeline(TurnTimeline);
}

void MechanicalHandSegment::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void MechanicalHandSegment::TimelineFinished(Timeline*) {
    // The finished timeline leaves its slot before a queued Rotate puts a new one there.
    AddTimelinewithID(nullptr, TurnTimeline);
    if (turnQueued) {
        Rotate();
    }
}

void MechanicalHandSegment::Update(float dt) {
    // Kept before the base update, in which a running turn changes rotation, so that the two
    // values span this step.
    previousRotation = rotation;
    CalculateTopLeft();
    BaseElement::Update(dt);
    sinceTurnStart += dt;
    if (sinceTurnStart > TurnRepeatSeconds) {
        turnRepeatArmed = true;
    }
    PlaceParts();
}

void MechanicalHandSegment::PlaceParts() {
    CalculateTopLeft();
    for (BaseElement* part : {static_cast<BaseElement*>(joint.get()), static_cast<BaseElement*>(cap.get()),
                              static_cast<BaseElement*>(arm.get()), static_cast<BaseElement*>(rotateButton.get())}) {
        if (part != nullptr) {
            part->x = drawX;
            part->y = drawY;
        }
    }
}

void MechanicalHandSegment::Draw() {
    PlaceParts();
    if (isFirst && joint != nullptr) {
        joint->Draw();
    }
    // The transform is applied twice. The arm is drawn inside the first pass and turns with the
    // segment; the hub comes after the restore and stays upright over the arm; the second pass
    // brings the turn back for the children.
    PreDraw();
    if (arm != nullptr) {
        arm->Draw();
    }
    RestoreTransformations();
    BaseElement* hub = isRotatable ? static_cast<BaseElement*>(rotateButton.get()) : cap.get();
    if (hub != nullptr) {
        hub->Draw();
    }
    PreDraw();
    PostDraw();
}

void MechanicalHandSegment::Dispose(bool disposing) {
    if (disposing) {
        hand = nullptr;
        if (rotateButton != nullptr) {
            rotateButton->segment = nullptr;
        }
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
