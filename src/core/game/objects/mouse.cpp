/*
 * Runs a mouse through appearing, waiting, holding and diving. Spawn borrows the shared pictures
 * and starts an animation on the body; when that ends, TimelineFinished sets isOut or, after a
 * dive, returns the pictures and asks the owner for the next mouse. Meanwhile Update moves the
 * carried point along mouthPath and counts the time out until BeginRetreat starts the dive.
 * Initialize has to run before Spawn, since it works out the path points. isOut becomes true only
 * when an appearing animation ends, so a mouse without pictures never counts as out.
 */
#include "core/game/objects/mouse.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/mice_object.hpp"
#include "core/game/objects/object_geometry.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/object_services.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.Mice";
constexpr std::string_view Atlas = "obj_mouse";
constexpr float PathStepSeconds = 0.05f;
// Below this the two points of a path step are one moment.
constexpr float SameMoment = 1e-4f;
constexpr float BounceStepSeconds = 0.05f;
constexpr int PremultipliedBlending = 1;

// The point stands still where it is.
void StopPoint(ConstrainedPoint& point) {
    // Besides the velocity, the previous position and the last shift are reset, since a difference
    // left in them could be taken for motion.
    point.prevPos = point.pos;
    point.v = Vector(0.0f, 0.0f);
    point.posDelta = Vector(0.0f, 0.0f);
}

float Whole(float value) {
    return static_cast<float>(Framework::Core::SaturatingToInt(value));
}

} // namespace

// ---- the mouth path ----

void Mouse::MouthPathPlayer::Play(std::vector<PathPoint> points) {
    points_ = std::move(points);
    // The last point's time is the length of the path, so the times must ascend. A single point at
    // time 0 does not play but still sets the offset.
    duration_ = points_.empty() ? 0.0f : points_.back().time;
    elapsed_ = 0.0f;
    playing_ = duration_ > 0.0f;
    offset_ = points_.empty() ? Vector(0.0f, 0.0f) : points_.front().offset;
}

Vector Mouse::MouthPathPlayer::Update(float dt) {
    if (!playing_ || points_.empty()) {
        return offset_;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        elapsed_ = duration_;
        playing_ = false;
        offset_ = points_.back().offset;
        return offset_;
    }
    // Looks for the first point later than the elapsed time. On the mouth path at 0.075 s that is
    // the one at 0.1 s, and t is (0.075 - 0.05) / 0.05 = 0.5; for direction 0 the offset is
    // halfway from -61 to -70, at -65.5.
    std::size_t next = 1;
    while (next < points_.size() && points_[next].time <= elapsed_) {
        ++next;
    }
    if (next >= points_.size()) {
        offset_ = points_.back().offset;
        return offset_;
    }
    const PathPoint& from = points_[next - 1];
    const PathPoint& to = points_[next];
    const float span = to.time - from.time;
    // A shorter step would divide by nearly zero, so the offset keeps its previous value.
    if (span > SameMoment) {
        const float t = std::clamp((elapsed_ - from.time) / span, 0.0f, 1.0f);
        offset_ = Vector(from.offset.x + (to.offset.x - from.offset.x) * t,
                         from.offset.y + (to.offset.y - from.offset.y) * t);
    }
    return offset_;
}

// ---- the mouse ----

Mouse::Mouse(MiceObject* mice) : owner(mice) {
    auto holder = std::make_unique<BaseElement>();
    holder->anchor = AnchorHCenter | AnchorVCenter;
    spriteHolder = holder.get();
    AddChild(std::move(holder));
    hole = MakeObjectPicture<Image>(LogCategory, Atlas, HoleQuad);
    if (hole != nullptr) {
        hole->anchor = AnchorHCenter | AnchorVCenter;
        hole->scaleX = 1.0f;
        hole->scaleY = 1.0f;
        hole->DoRestoreCutTransparency();
        hole->blendingMode = PremultipliedBlending;
    }
}

Mouse::~Mouse() = default;

void Mouse::Initialize(float holeX, float holeY, float direction, float grabRadius, float secondsOut) {
    x = holeX;
    y = holeY;
    angle = direction;
    radius = grabRadius;
    activeTime = secondsOut;
    elapsed = 0.0f;
    isOut = false;
    isRetreating = false;
    carried.reset();
    // Distances along the mouse's axis, before the turn by its angle. The way to the mouth
    // overshoots to 70 and settles at 66; the way back starts at 36.4, rises to 43.2 and ends at
    // 9.2.
    const std::array<float, 4> mouth{-4.4f, -61.0f, -70.0f, -66.0f};
    const std::array<float, 3> exit{-36.4f, -43.2f, -9.2f};
    for (std::size_t i = 0; i < mouth.size(); ++i) {
        mouthPoints[i] = RotatedByDegrees(Vector(0.0f, mouth[i]), angle);
    }
    for (std::size_t i = 0; i < exit.size(); ++i) {
        exitPoints[i] = RotatedByDegrees(Vector(0.0f, exit[i]), angle);
    }
    spriteHolder->x = x;
    spriteHolder->y = y;
}

std::unique_ptr<Timeline> Mouse::MakeBounce() const {
    const auto along = [this](float distance) {
        const Vector v = RotatedByDegrees(Vector(0.0f, distance), angle);
        return Vector(Whole(v.x), Whole(v.y));
    };
    const Vector up = along(-9.585f);
    const Vector down = along(8.52f);
    auto bounce = std::make_unique<Timeline>(4);
    bounce->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionEaseIn, 0.0f));
    bounce->AddKeyFrame(KeyFrame::MakePos(0.0f, 0.0f, KeyFrame::TransitionLinear, 0.0f));
    bounce->AddKeyFrame(KeyFrame::MakePos(up.x, up.y, KeyFrame::TransitionLinear, BounceStepSeconds));
    bounce->AddKeyFrame(KeyFrame::MakePos(down.x, down.y, KeyFrame::TransitionLinear, BounceStepSeconds));
    bounce->AddKeyFrame(KeyFrame::MakePos(0.0f, 0.0f, KeyFrame::TransitionLinear, BounceStepSeconds));
    return bounce;
}

void Mouse::Spawn(MiceSprites& sprites, std::optional<CarriedCandy> record) {
    if (sprites.root != nullptr) {
        spriteHolder->RemoveChildWithID(0);
        spriteRoot = sprites.root.get();
        body = sprites.body;
        eyes = sprites.eyes;
        // Moving the root out empties the store, which marks the pictures as lent. If the store
        // was empty already, this block is skipped and a mouse that still has the pictures goes on
        // with them.
        spriteHolder->AddChildwithID(std::move(sprites.root), 0);
        // Built anew for each loan, because its offsets depend on this mouse's angle.
        spriteRoot->AddTimelinewithID(MakeBounce(), BounceTimeline);
        hasSprites = true;
    }
    elapsed = 0.0f;
    isOut = false;
    isRetreating = false;
    isMovingCandy = false;
    if (hasSprites) {
        PlayAnimation(record.has_value() ? AppearWithCandy : AppearEmpty);
        if (eyes != nullptr) {
            eyes->visible = false;
        }
    }
    if (record.has_value()) {
        AttachExistingCandy(*record);
    }
    ObjectServices::PlaySound("mouse_rustle");
}

bool Mouse::IsWithinGrabRadius(const Vector& point) const {
    return VectDistance(Vector(x, y), point) < radius;
}

void Mouse::AttachExistingCandy(const CarriedCandy& record) {
    carried = record;
    if (record.point != nullptr) {
        // Gravity stays off until ReleaseCarriedCandy; TakeCarried leaves it off, so a candy
        // handed on does not fall in between.
        record.point->disableGravity = true;
        record.point->pos = VectAdd(Vector(x, y), mouthPoints[3]);
        StopPoint(*record.point);
    }
    mouthPath.Play({{mouthPoints[0], 0.0f},
                    {mouthPoints[1], PathStepSeconds},
                    {mouthPoints[2], 2.0f * PathStepSeconds},
                    {mouthPoints[3], 3.0f * PathStepSeconds}});
    isMovingCandy = true;
}

void Mouse::GrabCandy(ConstrainedPoint* point, BaseElement* visual) {
    // A grab does not reset elapsed. With 3 s to be out and a candy taken after 2 s, about 1 s
    // remains once the candy has reached the mouth.
    AttachExistingCandy(CarriedCandy{point, visual});
    if (hasSprites) {
        body->SetDrawQuad(HoldingFrame);
        spriteRoot->PlayTimeline(BounceTimeline);
    }
    ObjectServices::PlaySound("mouse_idle");
}

bool Mouse::ReleaseCarriedCandy() {
    if (!carried.has_value()) {
        return false;
    }
    if (ConstrainedPoint* point = carried->point) {
        point->disableGravity = false;
        StopPoint(*point);
    }
    carried.reset();
    isMovingCandy = false;
    return true;
}

std::optional<Mouse::CarriedCandy> Mouse::TakeCarried() {
    std::optional<CarriedCandy> record = carried;
    carried.reset();
    return record;
}

void Mouse::BeginRetreat() {
    // A second call would start the dive over. Cleanup sets this flag too, so a mouse put back in
    // its hole ignores the call until the next Spawn.
    if (isRetreating) {
        return;
    }
    if (!carried.has_value() && eyes != nullptr && hasSprites) {
        eyes->visible = false;
    }
    isOut = false;
    isRetreating = true;
    elapsed = 0.0f;
    isMovingCandy = false;
    if (spriteRoot != nullptr) {
        spriteRoot->AddTimelinewithID(nullptr, BounceTimeline);
    }
    mouthPath.Play({{exitPoints[0], 0.0f}, {exitPoints[1], PathStepSeconds}, {exitPoints[2], 2.0f * PathStepSeconds}});
    if (hasSprites) {
        PlayAnimation(carried.has_value() ? DiveWithCandy : DiveEmpty);
    }
}

void Mouse::PlaceCarried(const Vector& offset) {
    if (carried.has_value() && carried->point != nullptr) {
        carried->point->pos = VectAdd(Vector(x, y), offset);
        StopPoint(*carried->point);
    }
}

void Mouse::Update(float dt) {
    BaseElement::Update(dt);
    // The base update may have ended a dive and given the pictures away, so the loan is checked
    // after it.
    if (hasSprites && spriteRoot != nullptr && spriteRoot->parent == spriteHolder) {
        spriteRoot->rotation = angle;
        spriteRoot->scaleX = 1.0f;
        spriteRoot->scaleY = 1.0f;
    }
    const Vector offset = mouthPath.Update(dt);
    if (isMovingCandy && !mouthPath.IsPlaying()) {
        isMovingCandy = false;
    }
    // Repeated in each step, even when the path has ended and the offset rests at its last point;
    // this pins the candy to the mouth against other motion.
    PlaceCarried(offset);
    // Time runs only while no candy is on its way to the mouth, and a bounce that is still playing
    // puts the dive off to a later step.
    if (isOut && !isRetreating && !isMovingCandy) {
        elapsed += dt;
        if (elapsed >= activeTime && !IsBounceTimelinePlaying()) {
            BeginRetreat();
        }
    }
    spriteHolder->x = x;
    spriteHolder->y = y;
}

bool Mouse::IsClickable(float touchX, float touchY) const {
    return isOut && carried.has_value() && !isRetreating && VectDistance(Vector(touchX, touchY), Vector(x, y)) < radius;
}

bool Mouse::IsBounceTimelinePlaying() const {
    const Timeline* bounce = spriteRoot != nullptr ? spriteRoot->GetTimeline(BounceTimeline) : nullptr;
    return bounce != nullptr && bounce->state == Timeline::StatePlaying;
}

void Mouse::EnableEyesBlink() {
    if (eyes != nullptr) {
        eyes->visible = true;
        eyes->PlayTimeline(0);
    }
}

void Mouse::PlayAnimation(int id) {
    if (body == nullptr) {
        return;
    }
    if (Timeline* animation = body->GetTimeline(id)) {
        animation->delegate = this;
        body->PlayTimeline(id);
    }
}

void Mouse::ReturnSprites() {
    if (hasSprites) {
        // Detached rather than removed, so that ownership comes back here and can pass to the
        // owner. Without an owner the pictures are destroyed with this local.
        std::unique_ptr<BaseElement> root = spriteHolder->DetachChildWithID(0);
        hasSprites = false;
        spriteRoot = nullptr;
        body = nullptr;
        eyes = nullptr;
        if (owner != nullptr && root != nullptr) {
            owner->TakeBackSprites(std::move(root));
        }
        return;
    }
    spriteHolder->RemoveChildWithID(0);
}

void Mouse::Cleanup() {
    isOut = false;
    isRetreating = true;
    isMovingCandy = false;
    // Only forgets the candy and leaves its gravity as it is; a caller that still needs the candy
    // has to use TakeCarried first, as Activate does.
    carried.reset();
    ReturnSprites();
}

void Mouse::DrawHole() {
    if (hole != nullptr) {
        hole->x = x;
        hole->y = y;
        hole->Draw();
    }
}

void Mouse::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void Mouse::TimelineFinished(Timeline*) {
    // Which animation ended is told by the body's current index, not by the argument. Holding
    // serves as the answer for no animation, since it leads to the default case.
    const int current =
        hasSprites && body != nullptr && body->currentTimeline != nullptr ? body->currentTimelineIndex : Holding;
    switch (current) {
    case AppearEmpty:
        elapsed = 0.0f;
        isOut = true;
        // On a draw of 1 the mouse changes to its idle frame and blinks; otherwise it stays as the
        // appearing animation left it, with the eyes picture hidden.
        if (MathHelper::RND_RANGE(0, 1) == 1) {
            PlayAnimation(Idle);
            EnableEyesBlink();
        }
        break;
    case AppearWithCandy:
        elapsed = 0.0f;
        PlayAnimation(Holding);
        isOut = true;
        break;
    case DiveEmpty:
    case DiveWithCandy:
        // The store must be full again before the owner is asked, or AdvanceToNextMouse would
        // return at once. It also picks up a candy still in carried. A lone mouse is spawned again
        // within this call.
        ReturnSprites();
        if (owner != nullptr) {
            owner->AdvanceToNextMouse();
        }
        break;
    default:
        break;
    }
}

void Mouse::Dispose(bool disposing) {
    if (disposing) {
        spriteRoot = nullptr;
        body = nullptr;
        eyes = nullptr;
        carried.reset();
        owner = nullptr;
        hole.reset();
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
