/*
 * Gives an animated element collision boxes and optional movement along a path. Each update runs
 * the animation first, then steps the mover and copies its position and angle into the object. The
 * overlap tests combine boxes stored relative to the drawn corner with drawX and drawY.
 * InitWithTexture must succeed before the boxes mean anything, and rotatedBox changes afterwards
 * only through RotateWithBB.
 */
#include "core/framework/helpers/game_object.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/object_overlap.hpp"

#include <pugixml.hpp>

namespace Vinesnap::Framework::Helpers {

using Core::MathHelper;
using Core::Quad2D;
using Core::Rectangle;
using Core::Vector;

namespace {

constexpr float DegreesToRadians = 3.14159265f / 180.0f;

} // namespace

GameObject::GameObject() = default;

GameObject::~GameObject() = default;

Visual::Image* GameObject::InitWithTexture(Visual::Texture2D* tex) {
    Visual::Image* result = Animation::InitWithTexture(tex);
    if (result == nullptr) {
        return nullptr;
    }
    boundingBox = Rectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    // Until the first rotation the rotated box equals the plain one, so tests that read it work
    // for unturned objects too.
    rotatedBox = Quad2D(boundingBox.x, boundingBox.y, boundingBox.width, boundingBox.height);
    anchor = AnchorHCenter | AnchorVCenter;
    isRotated = false;
    topLeftCalculated = false;
    return result;
}

void GameObject::Draw() {
    Animation::Draw();
}

void GameObject::Update(float dt) {
    Animation::Update(dt);
    // Done once, before the mover first changes x and y; InitWithTexture clears the flag, so a new
    // picture triggers it again.
    if (!topLeftCalculated) {
        CalculateTopLeft();
        topLeftCalculated = true;
    }
    // A held mover is still stepped, with zero time, so its position and angle are copied into the
    // object even then.
    AdvanceMover(holdMover ? 0.0f : dt);
}

void GameObject::Update(float dt, bool hold) {
    // The flag persists: later calls of the one-argument update keep using the last value given
    // here.
    holdMover = hold;
    Update(dt);
}

Mover* GameObject::ParseMover(const pugi::xml_node& element) {
    const float angle = Vinesnap::Helpers::ParsingHelpers::ParseFloatOrZero(element.attribute("angle").value());
    // Sets only the drawn angle; isRotated and rotatedBox stay as they are until RotateWithBB is
    // called.
    rotation = angle;
    mover = Mover::FromXml(element, Vector(x, y), angle);
    return mover.get();
}

void GameObject::AdvanceMover(float dt) {
    if (mover == nullptr) {
        return;
    }
    mover->Update(dt);
    x = mover->pos.x;
    y = mover->pos.y;
    // Once RotateWithBB has been used, each step rebuilds the rotated box so that it follows the
    // mover's angle. Other objects skip that work and only turn the picture.
    if (isRotated) {
        RotateWithBB(mover->angle);
    } else {
        rotation = mover->angle;
    }
}

std::unique_ptr<Mover> GameObject::SetMover(std::unique_ptr<Mover> newMover) {
    // Nothing is disposed here: the caller now owns the old mover. Passing null leaves the object
    // without one, and AdvanceMover then does nothing.
    std::unique_ptr<Mover> old = std::move(mover);
    mover = std::move(newMover);
    return old;
}

void GameObject::RotateWithBB(float degrees) {
    isRotated = true;
    rotation = degrees;
    // The pivot is the picture's centre shifted by the rotation centre offsets, in the same
    // corner-relative coordinates as the box. A 100 by 40 picture without offsets turns about (50,
    // 20).
    const float cx = static_cast<float>(width / 2) + rotationCenterX;
    const float cy = static_cast<float>(height / 2) + rotationCenterY;
    const float radians = degrees * DegreesToRadians;
    const Rectangle& b = boundingBox;
    // The corners are always computed from the unrotated boundingBox, so repeated calls set an
    // absolute angle and do not add up.
    const Vector tl = MathHelper::VectRotateAround(Vector(b.x, b.y), radians, cx, cy);
    const Vector tr = MathHelper::VectRotateAround(Vector(b.x + b.width, b.y), radians, cx, cy);
    const Vector br = MathHelper::VectRotateAround(Vector(b.x + b.width, b.y + b.height), radians, cx, cy);
    const Vector bl = MathHelper::VectRotateAround(Vector(b.x, b.y + b.height), radians, cx, cy);
    rotatedBox.tlX = tl.x;
    rotatedBox.tlY = tl.y;
    rotatedBox.trX = tr.x;
    rotatedBox.trY = tr.y;
    rotatedBox.brX = br.x;
    rotatedBox.brY = br.y;
    rotatedBox.blX = bl.x;
    rotatedBox.blY = bl.y;
}

Rectangle GameObject::WorldBox() const {
    // Uses the drawn corner and not x and y, which are all that AdvanceMover writes.
    return Rectangle(drawX + boundingBox.x, drawY + boundingBox.y, boundingBox.width, boundingBox.height);
}

bool GameObject::ObjectsIntersect(const GameObject& a, const GameObject& b) {
    return ObjectOverlap::BoxesIntersect(a.WorldBox(), b.WorldBox());
}

bool GameObject::ObjectsIntersectRotatedWithUnrotated(const GameObject& a, const GameObject& b) {
    return ObjectsIntersectRotatedWithUnrotatedAt(a, b, b.drawX, b.drawY);
}

bool GameObject::ObjectsIntersectRotatedWithUnrotatedAt(const GameObject& a, const GameObject& b, float x, float y) {
    // Only a's rotation counts; b enters with its plain bounding box even if it has been turned.
    const Rectangle box(x + b.boundingBox.x, y + b.boundingBox.y, b.boundingBox.width, b.boundingBox.height);
    return ObjectOverlap::RotatedBoxIntersectsBox(a.rotatedBox, Vector(a.drawX, a.drawY), box);
}

bool GameObject::PointInObject(const Vector& point, const GameObject& object) {
    return ObjectOverlap::PointInBox(point, object.WorldBox());
}

bool GameObject::RectInObject(float x1, float y1, float x2, float y2, const GameObject& object) {
    return ObjectOverlap::RectInBox(x1, y1, x2, y2, object.WorldBox());
}

void GameObject::Dispose(bool disposing) {
    if (disposing) {
        // The null check lets a second disposal pass, since the first one leaves the pointer
        // empty.
        if (mover != nullptr) {
            mover->Dispose();
        }
        mover.reset();
        texture = nullptr;
    }
    Animation::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Helpers
