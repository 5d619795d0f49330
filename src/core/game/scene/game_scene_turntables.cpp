// Turntables under the pointer: a press near a handle takes one (and may bring it to the front of
// overlapping discs), a move turns it with the hooks, pumps, bubbles and mascots on it, and the
// release lets it go.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rope_source.hpp"
#include "core/game/objects/rotated_circle.hpp"

#include <cmath>
#include <numbers>
#include <variant>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float RadiansToDegrees = 180.0f / std::numbers::pi_v<float>;
// Compared with a straight distance, so the reach around a handle is a circle of this radius.
constexpr float HandleReach = 90.0f;
constexpr float FrontFadeSeconds = 0.2f;
// A smaller turn in one move keeps the scratch sound of the last direction.
constexpr float ScratchTurn = 0.07f;
// Added to the disc radius when deciding what rides along: on a disc of radius 200 a hook or pump
// is carried up to 205 from the centre, and a bubble up to 210.
constexpr float HookSlack = 5.0f;
constexpr float PumpSlack = 5.0f;
constexpr float BubbleSlack = 10.0f;

// A missing image counts as not shown, so a disc without a left handle cannot be taken by that
// side.
bool Shown(const Framework::Visual::Image* image) {
    return image != nullptr && image->visible;
}

void SetShown(Framework::Visual::Image* image, bool shown) {
    if (image != nullptr) {
        image->visible = shown;
    }
}

} // namespace

// Takes the first disc in list order with a handle in reach and stops there. The left handle
// counts only while it is visible; the right one is not tested for that.
void GameScene::PressTurntable(const Vector& world, int slot) {
    for (std::size_t i = 0; i < RotatedCircles.size(); ++i) {
        RotatedCircle& circle = *RotatedCircles[i];
        const float left = MathHelper::VectDistance(world, circle.handlePointA);
        const float right = MathHelper::VectDistance(world, circle.handlePointB);
        if (!((left < HandleReach && Shown(circle.leftHandle)) || right < HandleReach)) {
            continue;
        }
        bool overlap = false;
        bool contains = false;
        for (std::size_t j = i + 1; j < RotatedCircles.size(); ++j) {
            const RotatedCircle& later = *RotatedCircles[j];
            const float between = MathHelper::VectDistance(Vector(circle.x, circle.y), Vector(later.x, later.y));
            // With radii 100 and 150 and centres 200 apart, 250 >= 200 makes an overlap and 100 >=
            // 350 fails, so the disc comes forward. With radii 200 and 50 at distance 100, 200 >=
            // 150 means the later disc lies wholly inside; raising the large one would cover it,
            // so it stays. One such inner disc is enough to keep it back.
            overlap = overlap || later.radius + circle.radius >= between;
            contains = contains || circle.radius >= between + later.radius;
        }
        circle.lastTouch = world;
        // Fires only for a free disc, so a second finger taking over does not count as a new spin.
        if (circle.touchIndex == -1) {
            Tutorials->Fire(TutorialEvent::DiscSpin, nullptr);
        }
        // A second finger takes the disc over.
        circle.touchIndex = slot;
        if (left < HandleReach) {
            SetShown(circle.leftHighlight, true);
        }
        if (right < HandleReach) {
            SetShown(circle.rightHighlight, true);
        }
        if (i + 1 < RotatedCircles.size() && overlap && !contains) {
            // Afterwards RotatedCircles[i] is the copy and the list has grown, so the loop must
            // not go on; the return below sees to that.
            BringTurntableToFront(i);
        }
        return;
    }
}

// For discs A, B, C and index 0 the list becomes copy, B, C, A. Only the unique_ptr moves, so the
// held disc keeps its address, and hooks, pumps or bubbles bound to it stay bound.
void GameScene::BringTurntableToFront(std::size_t index) {
    RotatedCircle& circle = *RotatedCircles[index];
    auto fadeIn = std::make_unique<Timeline>(2, Timeline::LoopNone);
    fadeIn->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, 0.0f));
    fadeIn->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, FrontFadeSeconds));
    circle.AddTimeline(std::move(fadeIn));
    circle.PlayTimeline(0);

    // The copy shows the disc at its old depth while the disc fades in on top, then goes.
    std::unique_ptr<RotatedCircle> standIn = circle.Copy();
    auto hold = std::make_unique<Timeline>(1, Timeline::LoopNone);
    hold->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, FrontFadeSeconds));
    // The scene is told when the hold ends. It lasts as long as the fade, so the copy is needed
    // until the disc on top is opaque.
    hold->delegate = this;
    standIn->AddTimeline(std::move(hold));
    standIn->PlayTimeline(0);

    std::unique_ptr<RotatedCircle> taken = std::move(RotatedCircles[index]);
    RotatedCircles[index] = std::move(standIn);
    RotatedCircles.push_back(std::move(taken));
}

// Returns false when the slot holds no disc, so the move can be offered elsewhere. Otherwise the
// disc turns by the change in the pointer's angle around its centre since the last move, whatever
// the pointer's distance from it.
bool GameScene::TurnTurntable(const Vector& world, int slot) {
    RotatedCircle* held = nullptr;
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        if (circle->touchIndex == slot) {
            held = circle.get();
            break;
        }
    }
    if (held == nullptr) {
        return false;
    }
    RotatedCircle& circle = *held;
    const Vector centre(circle.x, circle.y);
    const float step = MathHelper::VectAngleNormalized(MathHelper::VectSub(world, centre)) -
                       MathHelper::VectAngleNormalized(MathHelper::VectSub(circle.lastTouch, centre));
    const float degrees = step * RadiansToDegrees;
    // Kept from before the rotation changes. Objects bound in this move take it as their base
    // angle, so they also get this move's turn.
    const float before = circle.rotation * DegreesToRadians;
    circle.rotation += degrees;
    const float turn = FBOUND_PI(circle.rotation * DegreesToRadians);
    // Turned from the initial points by the full angle, so rounding does not build up over many
    // small moves.
    circle.handlePointA = MathHelper::VectRotateAround(circle.initialHandlePointA, turn, centre.x, centre.y);
    circle.handlePointB = MathHelper::VectRotateAround(circle.initialHandlePointB, turn, centre.x, centre.y);

    // Sound directions are 1 for a positive step, 2 for a negative one and -1 for a turn under
    // 0.07 radians, about 4 degrees. The sound plays only when the direction changes, not at each
    // move.
    const int direction = std::fabs(step) < ScratchTurn ? -1 : (step > 0.0f ? 1 : 2);
    if (direction != -1 && direction != circle.lastSoundDirection) {
        (void)ObjectServices::PlaySoundTracked(direction == 1 ? "scratch_out" : "scratch_in");
        circle.lastSoundDirection = direction;
    }

    const float total = circle.rotation * DegreesToRadians;
    // Every carried object turns from where it stood when this disc took it.
    const auto place = [&](const Vector& basePosition, float baseAngle) {
        // Bound at 90 degrees with the disc now at 100, an object turns 10 from its stored place;
        // at 115 it turns 25 from that same place, not 15 from the last one.
        return MathHelper::VectRotateAround(basePosition, FBOUND_PI(total - baseAngle), centre.x, centre.y);
    };
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        // A hook with a mount rides only while it is stuck on; one without a mount rides only if
        // its motion is static, so hooks that move by other means are left alone.
        const bool rides =
            grab->mount != nullptr ? grab->mount->IsMounted : std::holds_alternative<StaticMotion>(grab->anchorMotion);
        if (!rides || grab->Kind() == LevelObjectKind::GhostHook ||
            MathHelper::VectDistance(grab->Position(), centre) > circle.radius + HookSlack) {
            continue;
        }
        // A hook bound to another disc is bound afresh here from its current place, as its old
        // base belongs to a different centre.
        if (grab->boundCircle != &circle) {
            grab->bindPosition = grab->Position();
            grab->boundCircle = &circle;
            grab->bindAngle = before;
        }
        const Vector at = place(grab->bindPosition, grab->bindAngle);
        grab->x = at.x;
        grab->y = at.y;
        // The rope end and the automatic reach are updated after x and y, since both work from the
        // new position.
        grab->SyncRopeAnchor();
        if (AutoRadiusSource* reach = grab->AutoRadius()) {
            reach->OnAnchorMoved(grab->Position());
        }
    }
    for (const std::unique_ptr<Pump>& pump : Pumps) {
        if (MathHelper::VectDistance(Vector(pump->x, pump->y), centre) > circle.radius + PumpSlack) {
            continue;
        }
        if (pump->turningCircle != &circle) {
            pump->turnStartPosition = Vector(pump->x, pump->y);
            pump->turningCircle = &circle;
            pump->turnStartAngle = before;
        }
        const Vector at = place(pump->turnStartPosition, pump->turnStartAngle);
        pump->x = at.x;
        pump->y = at.y;
        // The position comes from the stored start, but the pump's own rotation adds up move by
        // move, so it takes only this step's degrees.
        pump->rotation += degrees;
        pump->UpdateRotation();
    }
    for (const std::unique_ptr<Bubble>& bubble : Bubbles) {
        // A bubble that already holds a candy does not ride.
        if (bubble->Kind() == LevelObjectKind::GhostBubble ||
            MathHelper::VectDistance(Vector(bubble->x, bubble->y), centre) > circle.radius + BubbleSlack ||
            CandyBodyForBubbleOrNull(bubble.get()) != nullptr) {
            continue;
        }
        if (bubble->boundCircle != &circle) {
            bubble->bindPosition = Vector(bubble->x, bubble->y);
            bubble->boundCircle = &circle;
            bubble->bindAngle = before;
        }
        const Vector at = place(bubble->bindPosition, bubble->bindAngle);
        bubble->x = at.x;
        bubble->y = at.y;
    }
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        Framework::Visual::BaseElement* element = target->RootElement;
        if (element == nullptr) {
            continue;
        }
        // The square of the disc's level size, not its radius.
        if (element->x >= centre.x - circle.size && element->x < centre.x + circle.size &&
            element->y >= centre.y - circle.size && element->y < centre.y + circle.size) {
            // Mascots store no start place, so they turn by this step alone from where they are
            // now.
            const Vector at = MathHelper::VectRotateAround(Vector(element->x, element->y), step, centre.x, centre.y);
            element->x = at.x;
            element->y = at.y;
        }
    }
    // Updated last, because the step above is measured from the old point.
    circle.lastTouch = world;
    return true;
}

// Resetting the sound direction to -1 lets the next turn sound again even if it goes the same way.
void GameScene::ReleaseTurntables(int slot) {
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        if (circle->touchIndex == slot) {
            circle->touchIndex = -1;
            circle->lastSoundDirection = -1;
            SetShown(circle->leftHighlight, false);
            SetShown(circle->rightHighlight, false);
        }
    }
}

} // namespace Vinesnap::GameMain
