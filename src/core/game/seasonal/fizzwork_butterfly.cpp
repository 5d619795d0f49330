/*
 * Moves and draws a flapping butterfly with a small state machine. Each update runs the base
 * element, then the wing flap, then one flight routine chosen by the mode. Wandering and crossing
 * hand over to each other by themselves; landing and flying away begin through SetFlyingMode. All
 * the flight routines share the position, and the moving ones also share one heading. SetViewRect
 * works out the flight area from the screen size at that moment, so the size has to be set before
 * it is called.
 */
#include "core/game/seasonal/fizzwork_butterfly.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tree_walk.hpp"
#include "core/game/seasonal/entropy_seed.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr float Pi = 3.1415927f;
constexpr float SecondsOutsideBeforeTransition = 0.35f;

// A zero vector has no direction, so it gets (-1, 0), the same as the starting heading, instead of
// a division by zero.
Vector Normalize(Vector v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length == 0 ? Vector(-1, 0) : Vector(v.x / length, v.y / length);
}

std::unique_ptr<Image> Part(int quad) {
    auto part = std::make_unique<Image>();
    // A missing atlas (logged once) leaves an empty part that draws nothing.
    if (Framework::Visual::Texture2D* texture = Image::FindTextureForResource(FizzworkButterfly::Atlas)) {
        part->InitWithTexture(texture);
        part->SetDrawQuad(quad);
    }
    // The butterfly draws its parts itself, each under its own turn.
    part->visible = false;
    return part;
}

// Draws one part under its own turn about the centre (cx, cy).
template <class Turn> void DrawTurned(Image& part, float cx, float cy, Turn turn) {
    // The steps reach the part in reverse order: the centre moves to the origin, the turn is
    // applied, and the centre moves back, so (cx, cy) stays in place. Push and pop keep one part's
    // turn from reaching the next.
    Renderer::PushMatrix();
    Renderer::Translate(cx, cy);
    turn();
    Renderer::Translate(-cx, -cy);
    part.Draw();
    Renderer::PopMatrix();
}

} // namespace

FizzworkButterfly::FizzworkButterfly(float scale) : FizzworkButterfly(scale, EntropySeed()) {}

FizzworkButterfly::FizzworkButterfly(float scale, std::uint64_t seed) : scale_(scale), random_(seed) {
    Build();
}

FizzworkButterfly::~FizzworkButterfly() = default;

void FizzworkButterfly::Build() {
    auto body = Part(BodyQuad);
    body->anchor = AnchorHCenter | AnchorVCenter;
    body->parentAnchor = AnchorHCenter | AnchorVCenter;
    // This pointer only borrows: the body is moved into this element below and the wings into the
    // body, and the element tree owns them from then on.
    body_ = body.get();
    int widest = body->width;
    int tall = body->height;
    // Going through the addresses of the two members lets one loop fill both pointers and choose
    // the quad by which member it is at.
    for (Image** wing : {&firstWing_, &secondWing_}) {
        auto part = Part(wing == &firstWing_ ? FirstWingQuad : SecondWingQuad);
        // The wing's base on the body's top edge, 4 units down.
        part->anchor = AnchorBottom | AnchorHCenter;
        part->parentAnchor = AnchorTop | AnchorHCenter;
        part->y = 4;
        widest = std::max(widest, part->width);
        tall += part->height;
        *wing = part.get();
        body->AddChild(std::move(part));
    }
    AddChild(std::move(body));
    // A body of 100 x 40 with two wings of 90 x 60 gives a box of 200 x 160. The box sets both the
    // touch area and the centre the parts turn about.
    width = 2 * widest;
    height = tall;
    anchor = AnchorHCenter | AnchorVCenter;
    parentAnchor = AnchorLeft | AnchorTop;
    scaleX = scaleY = scale_;
}

// The upper end is never reached: between 10 and 20 the largest result is 19.9.
float FizzworkButterfly::RandomBetween(float a, float b) {
    const auto k = static_cast<float>(random_.NextULong() % 100);
    return a + k * (b - a) / 100;
}

float FizzworkButterfly::PositiveRandom() {
    return static_cast<float>(random_.NextULong() % 256) / 256;
}

// With the default screen the area is about 2133 x 1008. The changed flag makes a crossing pick a
// new target on its next update; in another mode it waits for the next crossing. ViewLeft is
// separate and is not touched here.
void FizzworkButterfly::SetViewRect(float left) {
    area_ = Framework::Core::Rectangle(left, 0, ScreenWidth * 5 / 6, ScreenHeight * 0.7f);
    if (mode_ == FlightMode::Normal && !InsideFlightArea()) {
        mode_ = FlightMode::Transition;
    }
    viewChanged_ = true;
}

void FizzworkButterfly::SetFlyingMode(FlightMode mode) {
    if (mode == mode_ || mode_ == FlightMode::FlyingAway) {
        return;
    }
    // Stops a number cast to the enum that is none of its values before it changes the mode or the
    // flap rate.
    switch (mode) {
    case FlightMode::Normal:
    case FlightMode::Transition:
    case FlightMode::Landing:
    case FlightMode::Landed:
    case FlightMode::FlyingAway:
        break;
    default:
        return; // not a mode
    }
    // The two factors must cancel out: a rate of 5 becomes 0.5 on landing and 5 again on leaving.
    // The early return for the current mode keeps a repeated Landed from slowing the wings twice.
    if (mode == FlightMode::Landed) {
        flapRate *= 0.1f;
    } else if (mode_ == FlightMode::Landed) {
        flapRate *= 10;
    }
    mode_ = mode;
}

bool FizzworkButterfly::InsideFlightArea() const {
    return x >= area_.x && x <= area_.x + area_.width && y >= area_.y && y <= area_.y + area_.height;
}

// With the default screen and ViewLeft 0, x may run from -1280 to 3840 and y from -288 to 1728.
bool FizzworkButterfly::IsOnScreenOrAdjacent() const {
    return x >= ViewLeft - 0.5f * ScreenWidth && x <= ViewLeft + 1.5f * ScreenWidth && y >= -ScreenHeight / 5 &&
           y <= 1.2f * ScreenHeight;
}

void FizzworkButterfly::TurnToHeading() {
    rotation = std::atan2(direction_.y, direction_.x) * 180.0f / Pi;
}

// The heading has to be of unit length here, or the butterfly would cover more or less than the
// given distance.
void FizzworkButterfly::Move(float distance) {
    x += direction_.x * distance;
    y += direction_.y * distance;
    TurnToHeading();
}

void FizzworkButterfly::Update(float seconds) {
    // Flying away ends with the butterfly removing itself: it stays alive until this update ends.
    Framework::Visual::TreeWalk::Guard guard;
    BaseElement::Update(seconds);
    Flap(seconds);
    const float frames = seconds * 60;
    switch (mode_) {
    case FlightMode::Normal:
        NormalFlight(seconds, frames);
        break;
    case FlightMode::Transition:
        TransitionFlight(seconds, frames);
        break;
    case FlightMode::Landing:
        LandingFlight(frames);
        break;
    case FlightMode::Landed:
        // Set again on each update, so a sitting butterfly follows when the owner changes
        // LandingPoint.
        x = LandingPoint.x;
        y = LandingPoint.y;
        rotation = 0;
        break;
    case FlightMode::FlyingAway:
        AwayFlight(frames);
        break;
    }
}

// The angle bounces between its limits with a new random speed at each end. At a rate of 5 the
// speed is 5 to 6 going up, about 0.12 to 0.14 s for the 70 degrees, and 3.5 to 4.5 coming down,
// about 0.16 to 0.2 s. The starting angle of 0 with speed 0 counts as below 10, so the first
// update sets the wings going.
void FizzworkButterfly::Flap(float t) {
    if (wingPause > 0) {
        wingPause = std::max(0.0f, wingPause - t);
        if (wingPause > 0) {
            return;
        }
    }
    wingAngle += t * wingSpeed * 100;
    if (wingAngle > 80) {
        wingSpeed = -RandomBetween(0.7f * flapRate, 0.7f * flapRate + 1);
        wingAngle = 80;
    } else if (wingAngle < 10) {
        // Of the 100 equally likely draws 62 are above 0 and give a rest, the longest 0.492 s.
        if (mode_ == FlightMode::Landed) {
            // 0 or below: no rest this time.
            wingPause = RandomBetween(-0.3f, 0.5f);
        }
        wingSpeed = RandomBetween(flapRate, flapRate + 1);
        wingAngle = 10;
    }
}

void FizzworkButterfly::NormalFlight(float t, float frames) {
    const float dx = RandomBetween(-0.09f, 0.09f);
    const float dy = RandomBetween(-0.09f, 0.09f);
    direction_ = Normalize(Vector(direction_.x + dx, direction_.y + dy));
    Move(BaseStep(frames));
    if (InsideFlightArea()) {
        timeOutside_ = 0;
        return;
    }
    // Any update that ends inside clears this sum, so only one unbroken stay outside of more than
    // 0.35 s starts a crossing.
    timeOutside_ += t;
    if (timeOutside_ > SecondsOutsideBeforeTransition) {
        mode_ = FlightMode::Transition;
        timeOutside_ = 0;
    }
}

void FizzworkButterfly::TransitionFlight(float t, float frames) {
    const bool near = IsOnScreenOrAdjacent();
    // The heading is fixed when a target is chosen and nothing stops the butterfly at the point,
    // so aiming again after 100 updates brings it back if it has flown past.
    if (!hasTarget_ || viewChanged_ || updatesSinceTarget_ >= 100) {
        // A point in the middle third of the flight area; the heading stays until the next one.
        const float w = area_.width;
        const float h = area_.height;
        const float tx = RandomBetween(area_.x + w / 3, area_.x + w - w / 3);
        const float ty = RandomBetween(area_.y + h / 3, area_.y + h - h / 3);
        direction_ = Normalize(Vector(tx - x, ty - y));
        viewChanged_ = false;
        hasTarget_ = true;
        updatesSinceTarget_ = 0;
    }
    updatesSinceTarget_ += 1;
    // From far off screen it crosses thirty times faster.
    Move(BaseStep(frames) * (near ? 1.0f : 30.0f));
    if (!InsideFlightArea()) {
        timeInside_ = 0;
        return;
    }
    timeInside_ += t;
    // The fast crossing needs the shorter wait: at scale 1 it covers 337.5 units per 1/60 s, so
    // 0.2 s would carry it about 4000 units, right through an area 2133 wide.
    if (timeInside_ > (near ? 0.2f : 0.02f)) {
        mode_ = FlightMode::Normal;
        timeInside_ = 0;
        hasTarget_ = false;
    }
}

void FizzworkButterfly::LandingFlight(float frames) {
    const bool near = IsOnScreenOrAdjacent();
    const Vector d(LandingPoint.x - x, LandingPoint.y - y);
    // Half of one normal 1/60 s step, so 5.625 units on each axis at scale 1.
    const float close = scale_ * 5.625f;
    if (std::fabs(d.x) < close && std::fabs(d.y) < close) {
        SetFlyingMode(FlightMode::Landed); // the next update sets it exactly on the point
    }
    // Exactly on the point the heading falls back to (-1, 0), but the distance is then 0 and caps
    // both steps at 0.
    direction_ = Normalize(d);
    const float step = BaseStep(frames) * (near ? 1.0f : 20.0f);
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // Two separate draws make the approach jitter; neither passes the point.
    x += std::min(PositiveRandom() * step, distance) * direction_.x;
    y += std::min(PositiveRandom() * step, distance) * direction_.y;
    TurnToHeading();
}

void FizzworkButterfly::AwayFlight(float frames) {
    // Keeps Removed from being called twice if the butterfly is updated again after it has left.
    if (gone_) {
        return;
    }
    Move(BaseStep(frames));
    if (IsOnScreenOrAdjacent()) {
        return;
    }
    gone_ = true;
    // A copy, so the call below still has its function if the removal or the callback itself
    // changes Removed.
    const std::function<void()> removed = Removed;
    if (parent != nullptr) {
        parent->RemoveChild(this);
    }
    if (removed) {
        removed();
    }
}

bool FizzworkButterfly::OnTouchDownXY(float touchX, float touchY) {
    if (mode_ == FlightMode::FlyingAway) {
        return false;
    }
    // Brings drawX and drawY up to date with the current position before the box is measured from
    // them.
    CalculateTopLeft();
    const float cx = drawX + static_cast<float>(width) / 2;
    const float cy = drawY + static_cast<float>(height) / 2;
    // The box shrinks or grows about its centre and ignores the rotation. A box of 200 x 160 at
    // scale 0.5 takes touches up to 50 units across and 40 down from the centre, edges included.
    const float halfW = static_cast<float>(width) * scale_ / 2;
    const float halfH = static_cast<float>(height) * scale_ / 2;
    if (std::fabs(touchX - cx) > halfW || std::fabs(touchY - cy) > halfH) {
        return false;
    }
    if (Tapped) {
        Tapped();
    }
    return true;
}

void FizzworkButterfly::Draw() {
    PreDraw();
    const float cx = drawX + static_cast<float>(width >> 1) + rotationCenterX;
    const float cy = drawY + static_cast<float>(height >> 1) + rotationCenterY;
    const float angle = wingAngle;
    if (mode_ == FlightMode::Landed) {
        // Sitting, seen a little from the side: body and wings tilted, the wings half folded.
        DrawTurned(*body_, cx, cy, [] {
            Renderer::RotateDegrees(-15, 0, 0, 1);
            Renderer::RotateDegrees(35, -0.5f, 0.5f, 0);
        });
        DrawTurned(*firstWing_, cx, cy, [angle] {
            // The wing shrinks slightly as it folds, from about 0.94 of its size at 10 degrees to
            // about 0.84 at 80.
            const float fold = 0.95f - angle * 0.1f / 70;
            Renderer::Scale(fold, fold);
            Renderer::RotateDegrees(35, -0.5f, 0.5f, 0);
            Renderer::RotateDegrees(angle, 1, -0.5f, 0);
        });
        DrawTurned(*secondWing_, cx, cy, [angle] {
            Renderer::RotateDegrees(35, -0.5f, 0.5f, 0);
            Renderer::RotateDegrees(-angle, 1, -0.5f, 0);
        });
    } else {
        DrawTurned(*body_, cx, cy, [] {});
        DrawTurned(*firstWing_, cx, cy, [angle] { Renderer::RotateDegrees(angle, 1, 0, 0); });
        // The extra half turn mirrors this wing to the other side: a point y from the centre goes
        // to y cos(angle) on the first wing and to -y cos(angle) on the second. The factor is
        // about 0.98 at 10 degrees and 0.17 at 80.
        DrawTurned(*secondWing_, cx, cy, [angle] { Renderer::RotateDegrees(-180 - angle, 1, 0, 0); });
    }
    PostDraw();
}

} // namespace Vinesnap::GameMain
