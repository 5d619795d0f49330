/*
 * Shows a content element through a clipped view and moves it by drags, coasting, spring-back and
 * approaches to scroll points. The scroll state is the content's own x and y, which are 0 at the
 * start and negative further on. A drag shifts the content and adds to the open velocity sample,
 * Update closes one sample per frame, and the release turns the samples into a velocity. Update
 * then moves the content by spring-back, approach or coasting until it rests.
 */
#include "core/framework/visual/scrollable_container.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/mover.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Core::Vector;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

constexpr std::int8_t kTopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
// A touch-up at exactly this position is ignored by OnTouchUpXY before any state changes.
constexpr Vector kNoTouchUp{-10000, -10000};
constexpr float kDegreesPerRadian = 180 / 3.1415927f;

struct ScrollableLog {
    static constexpr LogMessage<int, int> UnknownScrollPoint{
        "UnknownScrollPoint", 1, LogLevel::Warning,
        "Scroll point {Index} does not exist among {Count} scroll points; the content stays where it is"};
};

bool IsZero(const Vector& v) {
    return v.x == 0 && v.y == 0;
}

// The angle of a vector in degrees, 0 to 360.
float DegreesOf(const Vector& v) {
    return Core::MathHelper::AngleTo0_360(Core::MathHelper::VectAngleNormalized(v) * kDegreesPerRadian);
}

// Undoes what an element's PreDraw set besides the transform: its tint and its blending.
void RestoreColorAndBlending(BaseElement& element) {
    element.RestoreColor();
    // Each flag is cleared once its state is undone, so a second call does not restore it again.
    if (element.blendingSwitchedOff) {
        Renderer::Enable(Renderer::StateBlending);
        element.blendingSwitchedOff = false;
    }
    if (element.blendChanged) {
        Renderer::SetBlendFunc(element.savedBlendSource, element.savedBlendDestination);
        element.blendChanged = false;
    }
}

} // namespace

ScrollableContainer::ScrollableContainer() = default;

ScrollableContainer::~ScrollableContainer() = default;

ScrollableContainer* ScrollableContainer::InitWithWidthHeightContainer(float viewWidth, float viewHeight,
                                                                       std::unique_ptr<BaseElement> content) {
    width = Core::SaturatingToInt(viewWidth);
    height = Core::SaturatingToInt(viewHeight);
    container = content.get();
    if (content != nullptr) {
        content->parentAnchor = kTopLeft;
    }
    // The base version is named on purpose: this class's own AddChildwithID would hand the content
    // to itself. The base keeps it as child 0, and `container` is a plain link to it.
    BaseElement::AddChildwithID(std::move(content), 0);
    return this;
}

// ---- child operations go to the content ----

int ScrollableContainer::AddChild(std::unique_ptr<BaseElement> child) {
    if (child != nullptr) {
        child->parentAnchor = kTopLeft;
    }
    // Without a content the answer is -1 and the child is destroyed on return, as the parameter
    // still owns it.
    return container != nullptr ? container->AddChild(std::move(child)) : -1;
}

int ScrollableContainer::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    if (container == nullptr) {
        return -1;
    }
    // `child` is empty after the move below, so the anchor is set through this pointer.
    BaseElement* added = child.get();
    const int used = container->AddChildwithID(std::move(child), id);
    if (added != nullptr) {
        added->parentAnchor = kTopLeft;
    }
    return used;
}

bool ScrollableContainer::RemoveChildWithID(int id) {
    return container != nullptr && container->RemoveChildWithID(id);
}

void ScrollableContainer::RemoveChild(BaseElement* child) {
    if (container != nullptr) {
        container->RemoveChild(child);
    }
}

BaseElement* ScrollableContainer::GetChild(int id) const {
    return container != nullptr ? container->GetChild(id) : nullptr;
}

int ScrollableContainer::ChildsCount() const {
    return container != nullptr ? container->ChildsCount() : 0;
}

// ---- scroll position ----

Vector ScrollableContainer::ContainerPosition() const {
    return container != nullptr ? Vector(container->x, container->y) : Vector(0, 0);
}

void ScrollableContainer::SetContainerPosition(const Vector& position) {
    if (container != nullptr) {
        container->x = position.x;
        container->y = position.y;
    }
}

// The position at which the content's far edges meet the view's: a view 300 wide over content 1000
// wide gives x -700. Content smaller than the view gives a positive value, so users of the result
// also test against 0.
Vector ScrollableContainer::MinimumPosition() const {
    if (container == nullptr) {
        return Vector(0, 0);
    }
    return Vector(static_cast<float>(width - container->width), static_cast<float>(height - container->height));
}

// Scroll is the negated position: content at y -250 has a scroll of 250.
Vector ScrollableContainer::GetScroll() const {
    const Vector position = ContainerPosition();
    return Vector(-position.x, -position.y);
}

Vector ScrollableContainer::GetMaxScroll() const {
    const Vector minimum = MinimumPosition();
    return Vector(-minimum.x, -minimum.y);
}

// Ends coasting and any approach first, so neither carries the content away from the new place.
// The value is not clamped here; on a bouncing axis Update pulls a position outside the range
// back.
void ScrollableContainer::SetScroll(const Vector& scroll) {
    velocity = Vector(0, 0);
    ResetVelocitySamples();
    SetContainerPosition(Vector(-scroll.x, -scroll.y));
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = -1;
}

void ScrollableContainer::PlaceToScrollPoint(int index) {
    if (index < 0 || index >= static_cast<int>(scrollPoints.size())) {
        Log::For("Visual.ScrollableContainer")
            .Write(ScrollableLog::UnknownScrollPoint, index, static_cast<int>(scrollPoints.size()));
        return;
    }
    velocity = Vector(0, 0);
    // Scroll points are stored as content positions, not as scrolls: (0, -500) shows the content
    // from 500 units down.
    SetContainerPosition(scrollPoints[static_cast<std::size_t>(index)]);
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = index;
    // Called last, so that a scroll started by the delegate is not overwritten here.
    if (delegate != nullptr) {
        delegate->ScrollableContainerreachedScrollPoint(this, index);
    }
}

void ScrollableContainer::HandleMouseWheel(int delta) {
    if (container != nullptr && container->height > height) {
        // Coasting loses velocity times deceleration per second and so travels about velocity /
        // deceleration. Multiplying by deceleration cancels that out: a delta of 120 moves the
        // content by about 69 units at any deceleration.
        velocity.y += static_cast<float>(delta) * 0.5714286f * deceleration;
    }
}

// Drops delayed touches and speed left from an earlier showing, so that they do not act on the
// content now.
void ScrollableContainer::Show() {
    touchDownDelayLeft = 0;
    touchUpDelayLeft = 0;
    touchPassedToChilds = false;
    velocity = Vector(0, 0);
    ResetVelocitySamples();
    if (resetScrollOnShow) {
        SetScroll(Vector(0, 0));
    }
}

// ---- motion ----

Vector ScrollableContainer::MoveContainerBy(const Vector& delta) {
    const Vector old = ContainerPosition();
    Vector moved = VectAdd(old, delta);
    const Vector minimum = MinimumPosition();
    if (!bounceX) {
        // The outer min wins when the content is smaller than the view: with a minimum of 100, max
        // gives at least 100 and min brings it to 0, so such content stays at the start.
        moved.x = std::min(0.0f, std::max(moved.x, minimum.x));
    }
    if (!bounceY) {
        moved.y = std::min(0.0f, std::max(moved.y, minimum.y));
    }
    SetContainerPosition(moved);
    return VectSub(moved, old);
}

void ScrollableContainer::MoveToPointDeltaSpeed(const Vector& target, float dt, float speed) {
    Vector position = ContainerPosition();
    // The unit direction splits the speed between the axes so that both arrive together: from (0,
    // 0) to (-30, -40) at 100, x gets 60 and y gets 80.
    const Vector direction = VectNormalize(VectSub(target, position));
    // Each axis moves towards its own target without passing it (an axis already there stays).
    Helpers::Mover::MoveVariableToTarget(position.x, target.x, std::fabs(speed * direction.x), dt);
    Helpers::Mover::MoveVariableToTarget(position.y, target.y, std::fabs(speed * direction.y), dt);
    SetContainerPosition(position);
    // Spring-back and approach replace coasting; a velocity left here would move the content a
    // second time in the same update.
    velocity = Vector(0, 0);
}

// The samples form a ring, so the newest overwrites the oldest. A frame without movement is stored
// too, with its time, so holding the finger still before letting go lowers the release speed.
void ScrollableContainer::CloseVelocitySample(float dt) {
    sampleMoves[static_cast<std::size_t>(sampleIndex)] = sampleMove;
    sampleTimes[static_cast<std::size_t>(sampleIndex)] = dt;
    sampleIndex = (sampleIndex + 1) % SampleCount;
    sampleMove = Vector(0, 0);
}

void ScrollableContainer::ResetVelocitySamples() {
    sampleMoves.fill(Vector(0, 0));
    sampleTimes.fill(0);
    sampleIndex = 0;
    sampleMove = Vector(0, 0);
}

// Total move over total time: moves of 10 and 20 units in two frames of 0.02 s give 30 / 0.04 =
// 750 units per second. With no sample closed since the reset the time is 0 and the answer is no
// velocity.
Vector ScrollableContainer::MeasureReleaseVelocity() const {
    Vector moved(0, 0);
    float duration = 0;
    for (int i = 0; i < SampleCount; ++i) {
        moved = VectAdd(moved, sampleMoves[static_cast<std::size_t>(i)]);
        duration += sampleTimes[static_cast<std::size_t>(i)];
    }
    return duration > 0 ? VectDiv(moved, duration) : Vector(0, 0);
}

void ScrollableContainer::CalculateNearsetScrollPointInDirection(const Vector& direction) {
    const Vector position = ContainerPosition();
    const Vector minimum = MinimumPosition();
    // Bounded by the list's real size too, since the count is kept apart from the list.
    const int count = std::min(scrollPointsCount, static_cast<int>(scrollPoints.size()));
    const auto nearest = [&](const Vector& towards) {
        int best = -1;
        float bestDistance = 9999999;
        const bool directed = !IsZero(towards);
        const float directionAngle = directed ? DegreesOf(towards) : 0;
        for (int i = 0; i < count; ++i) {
            const Vector& point = scrollPoints[static_cast<std::size_t>(i)];
            // The tests against 0 keep a point at 0 in range even where the minimum is positive,
            // that is, where the content is smaller than the view.
            const bool inRange = point.x <= 0 && point.y <= 0 && (point.x >= minimum.x || point.x >= 0) &&
                                 (point.y >= minimum.y || point.y >= 0);
            if (!inRange) {
                continue;
            }
            if (directed && std::fabs(DegreesOf(VectSub(point, position)) - directionAngle) > 90) {
                continue;
            }
            const float distance = VectDistance(point, position);
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    };
    int best = nearest(direction);
    // No point passed the direction test, so the nearest one in range is taken whatever its
    // direction.
    if (best == -1 && !IsZero(direction)) {
        best = nearest(Vector(0, 0));
    }
    targetScrollPoint = best;
    if (best != lastTargetScrollPoint && best != -1 && delegate != nullptr) {
        delegate->ScrollableContainerchangedTargetScrollPoint(this, best);
    }
    if (best != -1) {
        const Vector toTarget = VectSub(scrollPoints[static_cast<std::size_t>(best)], position);
        const float between = Core::MathHelper::AngleTo0_360(DegreesOf(velocity) - DegreesOf(toTarget));
        // In the first case the factor grows with the speed: 1000 units per second gives 2, and
        // 500 or less gives 1. Update multiplies the approach speed by it.
        scrollPointSpeedFactor = between < 90 ? std::max(1.0f, VectLength(velocity) / 500) : 0.5f;
    } else {
        scrollPointSpeedFactor = 0.5f;
    }
    lastTargetScrollPoint = targetScrollPoint;
}

void ScrollableContainer::StartApproach(const Vector& direction) {
    movingToScrollPoint = true;
    targetScrollPoint = -1;
    // Forgetting the last target makes the search below report the point it finds to the delegate,
    // even if it is the same one as before.
    lastTargetScrollPoint = -1;
    CalculateNearsetScrollPointInDirection(direction);
    // No point inside the scroll range: there is nothing to approach.
    if (targetScrollPoint == -1) {
        movingToScrollPoint = false;
    }
}

void ScrollableContainer::Update(float dt) {
    BaseElement::Update(dt);
    if (touchDownDelayLeft > 0) {
        touchDownDelayLeft -= dt;
        if (touchDownDelayLeft <= 0) {
            touchDownDelayLeft = 0;
            // Set before the touch is passed on; from now on OnTouchMoveXY and OnTouchUpXY forward
            // to the content as well.
            touchPassedToChilds = true;
            // If the content takes the touch, this update ends here, without motion and without
            // closing a sample.
            if (BaseElement::OnTouchDownXY(delayedTouch.x, delayedTouch.y)) {
                return;
            }
        }
    }
    if (touchUpDelayLeft > 0) {
        // Second half of a quick tap: OnTouchUpXY has already sent the touch-down and started this
        // delay.
        touchUpDelayLeft -= dt;
        if (touchUpDelayLeft <= 0) {
            touchUpDelayLeft = 0;
            if (BaseElement::OnTouchUpXY(delayedTouch.x, delayedTouch.y)) {
                return;
            }
        }
    }
    if (container == nullptr) {
        return;
    }
    // Spring-back waits until the finger is lifted, so it does not pull against a drag.
    if (touchState == 0) {
        const Vector minimum = MinimumPosition();
        if (bounceX) {
            const float cx = container->x;
            if (cx > 0) {
                // The speed grows with the overshoot: 20 units past the edge gives 150 units per
                // second. The constant 50 keeps the last bit from slowing down without end.
                MoveToPointDeltaSpeed(Vector(0, container->y), dt, std::fabs(cx) * 5 + 50);
            } else if (cx < minimum.x && cx < 0) {
                // The test against 0 leaves content smaller than the view at rest at 0 rather than
                // pulling it to its positive minimum.
                MoveToPointDeltaSpeed(Vector(minimum.x, container->y), dt, std::fabs(minimum.x - cx) * 5 + 50);
            }
        }
        if (bounceY) {
            const float cy = container->y;
            if (cy > 0) {
                MoveToPointDeltaSpeed(Vector(container->x, 0), dt, std::fabs(cy) * 5 + 50);
            } else if (cy < minimum.y && cy < 0) {
                MoveToPointDeltaSpeed(Vector(container->x, minimum.y), dt, std::fabs(minimum.y - cy) * 5 + 50);
            }
        }
    }
    if (movingToScrollPoint) {
        // The list may have become shorter since the target was chosen; the approach is then
        // dropped.
        if (targetScrollPoint < 0 || targetScrollPoint >= static_cast<int>(scrollPoints.size())) {
            movingToScrollPoint = false;
        } else {
            const Vector target = scrollPoints[static_cast<std::size_t>(targetScrollPoint)];
            const float distance = VectDistance(target, ContainerPosition());
            // The approach slows as it nears: at factor 1, 200 units away gives a speed of 800,
            // and from 25 units on it stays at 100 so that it arrives.
            MoveToPointDeltaSpeed(target, dt, std::max(100.0f, distance * 4 * scrollPointSpeedFactor));
            if (VectEqual(ContainerPosition(), target)) {
                // The index is saved and the approach cleared before the delegate is called, so
                // the delegate can start a new scroll from inside the call.
                const int reached = targetScrollPoint;
                movingToScrollPoint = false;
                targetScrollPoint = -1;
                lastTargetScrollPoint = -1;
                velocity = Vector(0, 0);
                if (delegate != nullptr) {
                    delegate->ScrollableContainerreachedScrollPoint(this, reached);
                }
            }
        }
    } else if (snapWhileCoasting && scrollPointsCount > 0 && !IsZero(velocity) && VectLength(velocity) < 150 &&
               targetScrollPoint == -1) {
        // The approach starts to move the content in the next update; in this one it still coasts
        // below.
        StartApproach(velocity);
    }
    if (!IsZero(velocity)) {
        // Takes away the share deceleration * dt: at deceleration 2 and dt 0.02, a velocity of 300
        // becomes 288.
        velocity = VectAdd(velocity, VectMult(VectMult(velocity, -deceleration), dt));
        // Each axis is set to exactly 0 below stopSpeed. The slowdown alone only shrinks it, and
        // the exact IsZero tests would go on seeing motion.
        if (std::fabs(velocity.x) < stopSpeed) {
            velocity.x = 0;
        }
        if (std::fabs(velocity.y) < stopSpeed) {
            velocity.y = 0;
        }
        MoveContainerBy(VectMult(velocity, dt));
    }
    // Closed last, so the sample holds the drag moves made since the previous update.
    CloseVelocitySample(dt);
}

// ---- drawing ----

void ScrollableContainer::Draw() {
    PreDraw();
    // The content is drawn inside PostDraw, so clipping is on just around it; left on, it would
    // also cut whatever is drawn next.
    Renderer::Enable(Renderer::StateScissorTest);
    Renderer::SetScissor(drawX, drawY, static_cast<float>(width), static_cast<float>(height));
    PostDraw();
    Renderer::Disable(Renderer::StateScissorTest);
}

// Draws the content's children itself instead of calling the content's Draw, so that those outside
// the view can be skipped. It must therefore also undo what the content's PreDraw set.
void ScrollableContainer::PostDraw() {
    if (!childsInheritTransform) {
        RestoreTransformations();
    }
    if (container != nullptr) {
        BaseElement& content = *container;
        content.PreDraw();
        // The content's transform is undone either here or after the loop, depending on whether
        // its children are to be drawn under it.
        if (!content.childsInheritTransform) {
            content.RestoreTransformations();
        }
        const float left = drawX, top = drawY;
        const float right = drawX + static_cast<float>(width), bottom = drawY + static_cast<float>(height);
        for (int i = 0, count = content.ChildsCount(); i < count; ++i) {
            BaseElement* child = content.GetChild(i);
            if (child == nullptr) {
                continue;
            }
            // Tested at the child's previous draw position, edges included.
            const bool inView = child->drawX <= right && child->drawX + static_cast<float>(child->width) >= left &&
                                child->drawY <= bottom && child->drawY + static_cast<float>(child->height) >= top;
            if (child->visible && inView) {
                child->Draw();
            } else {
                // A skipped child still needs its position brought up to date; otherwise the view
                // test would keep using the old one and the child would not reappear when scrolled
                // in.
                child->CalculateTopLeft();
            }
        }
        if (content.childsInheritTransform) {
            content.RestoreTransformations();
        }
        RestoreColorAndBlending(content);
    }
    if (childsInheritTransform) {
        RestoreTransformations();
    }
    RestoreColorAndBlending(*this);
}

// ---- touches ----

bool ScrollableContainer::OnTouchDownXY(float touchX, float touchY) {
    // The left and top edges count as inside, the right and bottom ones do not: a view at 100 with
    // width 50 takes 100 but not 150.
    if (touchX < drawX || touchX >= drawX + static_cast<float>(width) || touchY < drawY ||
        touchY >= drawY + static_cast<float>(height)) {
        return false;
    }
    // A drag measured from an earlier touch must not cancel this one.
    dragSinceDown = Vector(0, 0);
    // With a delay the content is not told yet. Update passes the touch on when the time runs out,
    // unless a drag cancels it or the finger lifts first.
    if (touchDelay != 0) {
        touchDownDelayLeft = touchDelay;
        delayedTouch = Vector(touchX, touchY);
        touchPassedToChilds = false;
    } else if (BaseElement::OnTouchDownXY(touchX, touchY) && stopOnChildTouchDown) {
        return true;
    }
    touchState = 1;
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTouch = Vector(touchX, touchY);
    ResetVelocitySamples();
    return true;
}

bool ScrollableContainer::OnTouchMoveXY(float touchX, float touchY) {
    if ((touchDelay == 0 || touchPassedToChilds) && BaseElement::OnTouchMoveXY(touchX, touchY) &&
        stopOnChildTouchMove) {
        return true;
    }
    const Vector point(touchX, touchY);
    if (VectEqual(point, lastTouch)) {
        return false;
    }
    const bool hadTouch = !VectEqual(lastTouch, NoTouch);
    if (!hadTouch && (touchX < drawX || touchX >= drawX + static_cast<float>(width) || touchY < drawY ||
                      touchY >= drawY + static_cast<float>(height))) {
        return false;
    }
    touchState = 2;
    if (!hadTouch) {
        return false;
    }
    Vector delta = VectSub(point, lastTouch);
    // Stored before the step limit is tested, so that after a jump that is dropped the next move
    // is measured from the new point.
    lastTouch = point;
    if (std::fabs(delta.x) > maxMoveStep || std::fabs(delta.y) > maxMoveStep) {
        return false;
    }
    dragSinceDown = VectAdd(dragSinceDown, delta);
    // Past the tolerance the touch is a drag, no longer a tap. The sum is a net distance: 3 units
    // right and 3 back left count as 0.
    if ((touchDownDelayLeft > 0 || cancelChildTouchOnDrag) && VectLength(dragSinceDown) > tapMoveTolerance) {
        touchDownDelayLeft = 0;
        touchPassedToChilds = false;
        BaseElement::OnTouchUpXY(-1, -1); // cancels whatever the content was doing
    }
    if (container != nullptr) {
        const Vector minimum = MinimumPosition();
        // Content that fits the view on an axis does not follow the finger there.
        if (container->width <= width) {
            delta.x = 0;
        }
        if (container->height <= height) {
            delta.y = 0;
        }
        // Past the edge the content follows at half speed: a finger move of 10 shifts it by 5.
        if (bounceX && (container->x > 0 || container->x < minimum.x)) {
            delta.x /= 2;
        }
        if (bounceY && (container->y > 0 || container->y < minimum.y)) {
            delta.y /= 2;
        }
    }
    // Samples take the move really made, after halving and clamping, so the release speed matches
    // what was seen on screen.
    sampleMove = VectAdd(sampleMove, MoveContainerBy(delta));
    velocity = Vector(0, 0);
    return true;
}

bool ScrollableContainer::OnTouchUpXY(float touchX, float touchY) {
    if (VectEqual(Vector(touchX, touchY), kNoTouchUp)) {
        return false;
    }
    if ((touchDelay == 0 || touchPassedToChilds) && BaseElement::OnTouchUpXY(touchX, touchY) && stopOnChildTouchUp) {
        return true;
    }
    if (touchDownDelayLeft > 0) {
        // A quick tap: the content gets its touch-down now and its touch-up a moment later.
        const bool taken = BaseElement::OnTouchDownXY(delayedTouch.x, delayedTouch.y);
        touchDownDelayLeft = 0;
        touchUpDelayLeft = 0.2f;
        if (taken && stopOnChildTouchDown) {
            return true;
        }
    }
    if (touchState == 0) {
        return false;
    }
    touchState = 0;
    velocity = MeasureReleaseVelocity();
    if (scrollPointsCount > 0) {
        // When snapping while coasting, a moving release just coasts and Update starts the
        // approach once the speed falls below 150; a release at rest starts it here.
        if (snapWhileCoasting) {
            if (IsZero(velocity)) {
                StartApproach(Vector(0, 0));
            }
        } else {
            // With minFlickSpeed 300, a release at 400 looks for a point in its direction and one
            // at 200 takes the nearest. A value of -1 turns flicks off.
            const bool flick = minFlickSpeed != -1 && VectLength(velocity) > minFlickSpeed;
            StartApproach(flick ? velocity : Vector(0, 0));
        }
    }
    // A later move without a touch-down must not be measured from the point of this touch.
    lastTouch = NoTouch;
    return true;
}

void ScrollableContainer::Dispose(bool disposing) {
    if (disposing) {
        scrollPoints.clear();
        // Only a link to a child the base owns. Once it is cleared, the child operations answer
        // -1, null or 0 rather than reach into the content.
        container = nullptr;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
