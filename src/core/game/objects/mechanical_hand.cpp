/*
 * Keeps a jointed arm as a list of segments whose rotations add up along the chain, and works out
 * from them where the claw grips. Update copies that grip to clawPoint, to which HoldPoint ties a
 * candy's physics point. The state goes from idle to holding to releasing and back through
 * GrabCandy, BeginRelease and TrySettleToIdle, and the calls that take or drop a candy build on
 * these. The segment list mirrors the element tree, so the two must change together. The claw is
 * looked up as child 0 of the last segment, so growing the chain changes which claw is current.
 */
#include "core/game/objects/mechanical_hand.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/mechanical_hand_claw.hpp"
#include "core/game/objects/mechanical_hand_segment.hpp"
#include "core/game/objects/object_geometry.hpp"
#include "core/game/objects/object_services.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Helpers::Mover;
using Framework::Physics::ConstrainedPoint;
using Framework::Physics::ConstraintType;
using Framework::Visual::AnimationsPool;
using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Texture2D;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;

namespace {

constexpr std::string_view Atlas = "obj_robohand";
// A grip reference farther than this from the cap is a misplaced frame.
constexpr float LongestClawOffset = 80.0f;
// Where the grip lies in the untrimmed picture, as fractions of its size.
constexpr float GripAcross = 0.53125f;
constexpr float GripDown = 0.5104167f;
constexpr float CatchBounceAmplitude = 0.1f;

struct MechanicalHandLog {
    static constexpr Diagnostics::LogMessage<int> TooManySegments{
        "TooManySegments", 1, Diagnostics::LogLevel::Warning,
        "A mechanical hand takes at most {MaxSegments} segments; the level's further segments are left out"};
};

// A quad's centre in the untrimmed picture: its placement plus half its size, rounded up.
Vector QuadCentre(const Texture2D& atlas, int quad) {
    const Vector offset = Image::GetQuadOffset(atlas, quad);
    const Vector size = Image::GetQuadSize(atlas, quad);
    // A 25 by 40 quad placed at (10, 4) has its centre at (23, 24): 12.5 rounds up to 13, while 20
    // stays.
    return Vector(offset.x + std::ceil(size.x * 0.5f), offset.y + std::ceil(size.y * 0.5f));
}

// Only x is compared with the undefined marker. Both sides must also be positive, as the grip
// fractions mean nothing on an empty picture.
bool IsKnownSize(const Vector& size) {
    return size.x != MathHelper::UndefinedCoordinate && size.x > 0.0f && size.y > 0.0f;
}

} // namespace

MechanicalHand::MechanicalHand() : clawPoint(std::make_unique<ConstrainedPoint>()) {
    clawPoint->disableGravity = true;
    clawPoint->SetWeight(ClawPointWeight);
    // Worked out once, at construction. Without the atlas the offset is zero and the grip falls on
    // the last segment's end.
    clawOffset = ComputeClawOffset();
}

MechanicalHand::~MechanicalHand() = default;

// Adds one turn at most: -90 becomes 270, but -450 becomes -90. Zero and positive angles pass
// unchanged, even above 360.
float MechanicalHand::SegmentAngleFromLevel(float angle) {
    return angle < 0.0f ? angle + 360.0f : angle;
}

Vector MechanicalHand::ComputeClawOffset() {
    const Texture2D* atlas = Image::FindTextureForResource(Atlas);
    if (atlas == nullptr) {
        return Vector(0.0f, 0.0f);
    }
    const Vector cap = QuadCentre(*atlas, CapQuad);
    const Vector offset = VectSub(QuadCentre(*atlas, GripPointQuad), cap);
    // The fallback needs the picture's full size; where that is unknown, the far reference is used
    // as it is. In a 320 by 192 picture the grip would lie at (170, 98), from which the cap's
    // centre is then subtracted.
    if (VectLength(offset) > LongestClawOffset && IsKnownSize(atlas->preCutSize)) {
        return VectSub(Vector(GripAcross * atlas->preCutSize.x, GripDown * atlas->preCutSize.y), cap);
    }
    return offset;
}

// The result can be null, so callers must check it. A claw returned by an earlier call stops being
// the hand's claw once another segment is added; use the newest one.
MechanicalHandClaw* MechanicalHand::AddSegmentWithLengthAngleRotatable(float segmentLength, float angle,
                                                                       bool rotatable) {
    if (static_cast<int>(segments.size()) >= MaxSegments) {
        if (!warnedTooManySegments_) {
            warnedTooManySegments_ = true;
            Diagnostics::Log::For("Game.Hand").Write(MechanicalHandLog::TooManySegments, MaxSegments);
        }
        return nullptr;
    }
    MechanicalHandSegment* last = LastSegment();
    auto segment = std::make_unique<MechanicalHandSegment>();
    segment->InitWithPositionLengthAngleRotatable(last != nullptr ? last->endOffset : Vector(0.0f, 0.0f), segmentLength,
                                                  angle, rotatable, this);
    MechanicalHandSegment* added = segment.get();
    if (last != nullptr) {
        // The level's angles are absolute; the chain turns each segment from the one before.
        float before = 0.0f;
        for (const MechanicalHandSegment* earlier : segments) {
            before += earlier->rotation;
        }
        // Level angles of 90, 135 and 45 become rotations of 90, 45 and -90. For the third, before
        // is 90 + 45 = 135, and 45 - 135 = -90.
        added->rotation -= before;
        // In the last segment slot 0 is where TheClaw finds the claw; in an earlier one it holds
        // the next segment. The old occupant must therefore leave before the new segment moves in.
        last->RemoveChildWithID(0);
        last->AddChildwithID(std::move(segment), 0);
    } else {
        added->isFirst = true;
        AddChildwithID(std::move(segment), 0);
    }
    segments.push_back(added);
    CalculateTopLeft();
    added->CalculateTopLeft();
    // TheClaw starts from the last list entry, so the new segment must already be in the list. A
    // third segment gives its claw depth 2.
    MechanicalHandClaw* claw = TheClaw();
    if (claw != nullptr) {
        claw->depth = static_cast<int>(segments.size()) - 1;
    }
    return claw;
}

// The cast is unchecked and relies on slot 0 of the last segment holding a claw or nothing. An
// empty chain gives null.
MechanicalHandClaw* MechanicalHand::TheClaw() const {
    MechanicalHandSegment* last = LastSegment();
    return last != nullptr ? static_cast<MechanicalHandClaw*>(last->GetChild(0)) : nullptr;
}

int MechanicalHand::IndexOfSegment(const MechanicalHandSegment* segment) const {
    const auto found = std::find(segments.begin(), segments.end(), segment);
    return found != segments.end() ? static_cast<int>(found - segments.begin()) : -1;
}

// Each end offset is in its segment's own frame, so it is turned by the sum of the rotations so
// far: with rotations 90 and -90 the second offset is added unturned. An index past the chain
// stops at the last segment's end; one below 1 gives the hand's own point.
Vector MechanicalHand::JointAtIndexPosition(int index) const {
    Vector joint = TopLeft();
    float turn = 0.0f;
    for (int i = 0; i < index && i < static_cast<int>(segments.size()); ++i) {
        const MechanicalHandSegment& segment = *segments[static_cast<std::size_t>(i)];
        turn += segment.rotation;
        joint = VectAdd(joint, RotatedByDegrees(segment.endOffset, turn));
    }
    return joint;
}

// The same walk over the whole chain, then the grip offset turned by the final sum. It starts from
// drawX and drawY, which is why Update calls CalculateTopLeft first.
Vector MechanicalHand::ClawPosition() const {
    Vector grip = TopLeft();
    float turn = 0.0f;
    for (const MechanicalHandSegment* segment : segments) {
        turn += segment->rotation;
        grip = VectAdd(grip, RotatedByDegrees(segment->endOffset, turn));
    }
    return VectAdd(grip, RotatedByDegrees(clawOffset, turn));
}

void MechanicalHand::Update(float dt) {
    CalculateTopLeft();
    BaseElement::Update(dt);
    // Set after the base update, so that turns made during it count in the same frame. Whatever
    // moved the point since the last frame is overwritten.
    clawPoint->pos = ClawPosition();
    // Both timers fall by one per second and stop at 0, so they hold the seconds left.
    Mover::MoveVariableToTarget(clapCooldown, 0.0f, 1.0f, dt);
    Mover::MoveVariableToTarget(detachTimer, 0.0f, 1.0f, dt);
}

void MechanicalHand::GrabCandy() {
    state = StateHolding;
    takenOverBy = nullptr;
    followsSegmentTurn = false;
    dropSoundPlayed = false;
    // CanBeDetachedByBouncer stays false until Update has run this down, about 0.1 s after the
    // grab.
    detachTimer = DetachSeconds;
}

void MechanicalHand::BeginRelease(bool dropSoundWasPlayed) {
    state = StateReleasing;
    takenOverBy = nullptr;
    followsSegmentTurn = false;
    dropSoundPlayed = dropSoundWasPlayed;
}

int MechanicalHand::TrySettleToIdle(float distance) {
    // At exactly 102 the hand is still releasing. This limit lies beyond the grab distance of
    // 75.6, so a candy just let go is out of reach when the hand turns idle.
    if (state != StateReleasing || !(distance > SettleDistance)) {
        return 0;
    }
    state = StateIdle;
    takenOverBy = nullptr;
    const int result = dropSoundPlayed ? 1 : 2;
    dropSoundPlayed = false;
    return result;
}

bool MechanicalHand::TryClapWith(MechanicalHand* other) {
    if (other == nullptr || state != StateIdle || other->state != StateIdle ||
        !(VectDistance(clawPoint->pos, other->clawPoint->pos) < ClapDistance)) {
        return false;
    }
    // One expired cooldown is enough, and both are read before the restart below. That restart
    // follows whenever two idle claws are close, clap or not, so hands checked every frame and
    // left together stay quiet.
    const bool clap = (clapCooldown <= 0.0f || other->clapCooldown <= 0.0f) && (playerTurned || other->playerTurned);
    clapCooldown = ClapCooldownSeconds;
    other->clapCooldown = ClapCooldownSeconds;
    return clap;
}

void MechanicalHand::HoldPoint(ConstrainedPoint* candyPoint) {
    if (candyPoint == nullptr) {
        return;
    }
    // The candy's point may move freely within one unit of the grip but no farther.
    clawPoint->AddConstraintwithRestLengthofType(candyPoint, 1.0f, ConstraintType::MaxDistance);
    GrabCandy();
}

void MechanicalHand::HandOverTo(MechanicalHand& taker, ConstrainedPoint* candyPoint) {
    clawPoint->RemoveConstraint(candyPoint);
    BeginRelease(false);
    // Must follow BeginRelease, which clears takenOverBy. The false passed there makes
    // TrySettleToIdle answer 2 later.
    takenOverBy = &taker;
}

void MechanicalHand::DropHeldPoint(ConstrainedPoint* candyPoint) {
    clawPoint->RemoveConstraint(candyPoint);
    // True because the sound plays at the end of this method; TrySettleToIdle then answers 1 and
    // it is not played twice.
    BeginRelease(true);
    if (MechanicalHandClaw* claw = TheClaw(); claw != nullptr && claw->openHand != nullptr) {
        claw->openHand->PlayTimeline(MechanicalHandClaw::ReleaseBounceTimeline);
    }
    ObjectServices::PlaySound("hand_drop");
}

bool MechanicalHand::IsClawTouched(float touchX, float touchY) const {
    return state == StateHolding && VectDistance(Vector(touchX, touchY), clawPoint->pos) <= ClawTouchRadius;
}

bool MechanicalHand::TryRotateAt(float touchX, float touchY) {
    // Where zones overlap, the segment nearer the claw wins, and one touch turns one segment. A
    // button already down is passed over, so it cannot turn its segment again until it is raised.
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        MechanicalHandSegment* segment = *it;
        MechanicalHandButton* button = segment->rotateButton.get();
        if (button == nullptr || button->state != Button::StateUp ||
            !button->IsInTouchZoneXYforTouchDown(touchX, touchY, true)) {
            continue;
        }
        button->SetState(Button::StateDown);
        segment->Rotate();
        rotatingSegment = segment;
        playerTurned = true;
        ObjectServices::PlaySound("hand_rotate");
        return true;
    }
    return false;
}

void MechanicalHand::ReleaseRotateButtons() {
    // Raises every button, pressed or not. rotatingSegment keeps naming the last segment turned.
    for (MechanicalHandSegment* segment : segments) {
        if (segment->rotateButton != nullptr) {
            segment->rotateButton->SetState(Button::StateUp);
        }
    }
}

void MechanicalHand::AnimateCatchWithCandyPartsandAnimationsPool(const std::vector<BaseElement*>& candyParts,
                                                                 float scale, AnimationsPool& pool) {
    if (MechanicalHandClaw* claw = TheClaw()) {
        for (Image* picture : {claw->closedHand.get(), claw->fingers.get()}) {
            if (picture != nullptr) {
                picture->PlayTimeline(MechanicalHandClaw::CatchBounceTimeline);
            }
        }
    }
    for (BaseElement* part : candyParts) {
        if (part == nullptr) {
            continue;
        }
        // Each part takes ownership of its timeline, so one cannot be shared. AddTimeline returns
        // the id that PlayTimeline needs.
        std::unique_ptr<Timeline> bounce = CatchBounceTimelineWithInitialScaleandAmplitude(scale, CatchBounceAmplitude);
        bounce->delegate = &pool;
        part->PlayTimeline(part->AddTimeline(std::move(bounce)));
    }
}

std::unique_ptr<Timeline> MechanicalHand::CatchBounceTimelineWithInitialScaleandAmplitude(float scale,
                                                                                          float amplitude) {
    // Scale 0.5 with amplitude 0.1 peaks at 0.55 and ends at 0.5, so pass the resting scale, not
    // one read in mid-bounce.
    const float peak = scale * (1.0f + amplitude);
    auto bounce = std::make_unique<Timeline>(2);
    bounce->AddKeyFrame(KeyFrame::MakeScale(peak, peak, KeyFrame::TransitionEaseOut, 0.05f));
    bounce->AddKeyFrame(KeyFrame::MakeScale(scale, scale, KeyFrame::TransitionEaseIn, 0.1f));
    return bounce;
}

void MechanicalHand::Dispose(bool disposing) {
    if (disposing) {
        // These pointers own nothing. Once the list is empty, LastSegment and TheClaw answer null.
        segments.clear();
        rotatingSegment = nullptr;
        takenOverBy = nullptr;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
