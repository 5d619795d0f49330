/*
 * Passes a candy through a pipe with two openings and turns the pipe by tap or drag. currentAngle
 * is the state the rest follows: code that changes it then calls UpdateBambooRotation to place the
 * openings and the shells. A tap or the end of a drag only sets targetAngle and isRotating, and
 * Update performs the turn. A drag goes through HandleBambooTouchWithIndex, HandleBambooRotate and
 * HandleBambooCancel in that order. TryCatchCandy stores the exit that ThrowCandy and
 * ThrowParticlesOut read later.
 */
#include "core/game/objects/bamboo_tube.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/leaf_particles.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr const char* TubeAtlas = "obj_bamboo_tube";
constexpr float DegreesToRadians = 3.14159265f / 180.0f;
constexpr float RadiansToDegrees = 180.0f / 3.14159265f;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t TopLeft = BaseElement::AnchorTop | BaseElement::AnchorLeft;

std::unique_ptr<Image> MakePicture(Framework::Visual::Texture2D* texture, int quad) {
    auto picture = std::make_unique<Image>();
    picture->InitWithTexture(texture);
    picture->DoRestoreCutTransparency();
    picture->SetDrawQuad(quad);
    return picture;
}

} // namespace

BambooTube::~BambooTube() = default;

std::unique_ptr<BambooTube> BambooTube::InitWithPositionAngle(const Vector& position, float angle, float tubeScale) {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(TubeAtlas);
    if (texture == nullptr) {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<BambooTube> tube(new BambooTube());
    tube->InitWithTexture(texture);
    tube->DoRestoreCutTransparency();
    tube->SetDrawQuad(0);
    tube->anchor = Centre;
    tube->parentAnchor = Centre;
    tube->x = position.x;
    tube->y = position.y;
    tube->currentAngle = angle;
    tube->rotation = angle;
    // Zero, negative and NaN scales all end up as MinScale, which keeps the box and the hole
    // radius above zero.
    tube->scale = std::max(MinScale, tubeScale);
    tube->boundingBox = Framework::Core::Rectangle(0.0f, 0.0f, BoxSide * tube->scale, BoxSide * tube->scale);
    tube->isRotated = true;
    tube->scaleX = 0.9f;
    tube->scaleY = 0.9f;
    tube->SetupBambooShellSprites();
    tube->touchIndex = -1;
    tube->exitHole = Vector(0.0f, 0.0f);
    // Comes after the box, the angle and the shells are set, since it reads all three.
    tube->UpdateBambooRotation();
    return tube;
}

void BambooTube::SetupBambooShellSprites() {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(TubeAtlas);
    if (texture == nullptr) {
        return;
    }
    // Iterates over the addresses of the members so that each one can be assigned. Quad 0 is the
    // tube's own picture; the shells use quads 1 and 2.
    for (Image** shell : {&leftShell, &rightShell}) {
        std::unique_ptr<Image> picture = MakePicture(texture, shell == &leftShell ? 1 : 2);
        picture->anchor = TopLeft;
        picture->parentAnchor = TopLeft;
        *shell = picture.get();
        AddChild(std::move(picture));
    }
}

void BambooTube::UpdateBambooRotation() {
    const float w = boundingBox.width;
    // The unturned layout belongs to 90 degrees. At scale 1 and angle 90 the turn is 0, so holeA
    // lies 37.5 to the right of the centre and holeB 37.5 along positive y.
    const float turn = (currentAngle - 90.0f) * DegreesToRadians;
    holeA = MathHelper::VectRotateAround(Vector(x + w / 2.0f, y), turn, x, y);
    holeB = MathHelper::VectRotateAround(Vector(x, y + w / 2.0f), turn, x, y);
    for (Image* shell : {leftShell, rightShell}) {
        if (shell != nullptr) {
            shell->rotation = currentAngle;
        }
    }
    RotateWithBB(currentAngle);
    // Set after RotateWithBB so that the tube's own picture ends up unturned whatever that call
    // did to rotation; the shells carry the angle themselves.
    rotation = 0.0f;
}

void BambooTube::Update(float dt) {
    GameObject::Update(dt);
    if (!isRotating) {
        return;
    }
    const float remaining = targetAngle - currentAngle;
    // The window is 10 degrees wide in total, so a step of up to 10 degrees (dt up to 1/36 s)
    // cannot jump across it. At 60 updates per second a step is 6 degrees.
    if (std::fabs(remaining) <= SnapDegrees) {
        currentAngle = targetAngle;
        isRotating = false;
    } else {
        // The quotient is just the sign of the remaining turn; the branch above has already taken
        // a remainder of 0.
        currentAngle += remaining / std::fabs(remaining) * TurnSpeed * dt;
    }
    UpdateBambooRotation();
}

bool BambooTube::HandleBambooTouchWithIndex(const Vector& point, int index) {
    if (isRotating) {
        return false;
    }
    const float d = MathHelper::VectDistance(point, Position());
    const float w = boundingBox.width;
    // At scale 1 the box is 75 wide, so the middle reaches to 25 and the ring lies between 25 and
    // 50. Both limits of the ring are exclusive.
    if (d < w / 3.0f) {
        RotateBambooCounterClockwise();
        return false;
    }
    if (w / 3.0f < d && d < w / 1.5f) {
        // The angle at the press is the base from which HandleBambooRotate and HandleBambooCancel
        // measure the drag.
        referenceAngle = currentAngle;
        lastTouch = point;
        touchIndex = index;
        return true;
    }
    return false;
}

void BambooTube::RotateBambooCounterClockwise() {
    // A second start during a turn would add 90 to an angle in between and leave the tube off its
    // quarters.
    if (isRotating) {
        return;
    }
    targetAngle = currentAngle + 90.0f;
    isRotating = true;
}

void BambooTube::HandleBambooRotate(const Vector& point) {
    // Adds only the turn since the last touch point. Wrapping keeps a drag across the atan2 seam
    // small: a raw difference of -358 degrees counts as 2.
    currentAngle += AngleTo180(GetRotateAngleForStartEndCenter(lastTouch, point, Position()));
    const float e = AngleTo180(currentAngle - referenceAngle);
    if (std::fabs(e) > 60.0f) {
        // The reference follows a drag that went past the next quarter.
        if (e > 30.0f) {
            // With the reference at 0 and the tube at 61, the reference becomes 90 and the
            // deviation -29, so a release now settles at 90.
            referenceAngle += 90.0f;
        } else if (e < -30.0f) {
            referenceAngle -= 90.0f;
        }
    }
    lastTouch = point;
    UpdateBambooRotation();
}

float BambooTube::HandleBambooCancel() {
    const float e = AngleTo180(currentAngle - referenceAngle);
    // More than 30 degrees of drag is enough to move on a quarter: from reference 0, a release at
    // 35 goes to 90, while one at exactly 30 returns to 0.
    if (e > 30.0f) {
        targetAngle = referenceAngle + 90.0f;
    } else if (e < -30.0f) {
        targetAngle = referenceAngle - 90.0f;
    } else {
        targetAngle = referenceAngle;
    }
    isRotating = true;
    touchIndex = -1;
    return targetAngle;
}

float BambooTube::GetRotateAngleForStartEndCenter(const Vector& start, const Vector& end, const Vector& centre) {
    return Grab::GetRotateAngleForStartEndCenter(start, end, centre);
}

float BambooTube::AngleTo180(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    // Adding 360 to a tiny negative remainder can round to 360 itself.
    if (a >= 360.0f) {
        a -= 360.0f;
    }
    return a > 180.0f ? a - 360.0f : a;
}

float BambooTube::HoleRadius() const {
    return (Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? 25.0f : 17.5f) * scale;
}

bool BambooTube::IsNearAHole(const ConstrainedPoint& point) const {
    const float r = HoleRadius();
    return MathHelper::VectDistance(point.pos, holeA) < r || MathHelper::VectDistance(point.pos, holeB) < r;
}

bool BambooTube::IsCandyMovingInside(const ConstrainedPoint& point, const Vector& hole) const {
    // Without a recorded previous position there is no difference to take, so posDelta gives the
    // direction of movement.
    const Vector v = point.prevPos.x != MathHelper::UndefinedCoordinate ? MathHelper::VectSub(point.pos, point.prevPos)
                                                                        : point.posDelta;
    // Not moving outward is enough: a candy at rest or crossing at a right angle gives 0 and
    // counts as moving inside.
    return MathHelper::VectDot(v, MathHelper::VectSub(hole, Position())) <= 0.0f;
}

bool BambooTube::TryCatchCandy(const ConstrainedPoint* point) {
    if (point == nullptr) {
        return false;
    }
    const float r = HoleRadius();
    if (MathHelper::VectDistance(point->pos, holeA) < r && IsCandyMovingInside(*point, holeA)) {
        // The exit is kept as a point, so a later turn of the tube does not move it.
        exitHole = holeB;
        return true;
    }
    if (MathHelper::VectDistance(point->pos, holeB) < r && IsCandyMovingInside(*point, holeB)) {
        exitHole = holeA;
        return true;
    }
    return false;
}

void BambooTube::ThrowCandy(ConstrainedPoint* point) const {
    if (point == nullptr) {
        return;
    }
    const Vector out = MathHelper::VectSub(exitHole, Position());
    const float distance = MathHelper::VectLength(out);
    // An exit on the centre gives no direction to normalise, so the throw falls back to negative
    // y.
    const Vector dir = distance <= 0.001f ? Vector(0.0f, -1.0f) : MathHelper::VectDiv(out, distance);
    point->v = Vector(0.0f, 0.0f);
    point->accelStep = Vector(0.0f, 0.0f);
    point->forces = {};
    point->highestForceIndex = -1;
    point->pos = exitHole;
    // The throw speed lies in the gap between pos and prevPos, not in v. At scale 2 prevPos is 15
    // units behind the exit, towards the centre. Since that movement points outward,
    // IsCandyMovingInside rejects the candy at this opening and it is not caught again at once.
    point->prevPos = MathHelper::VectSub(exitHole, MathHelper::VectMult(dir, ThrowSpeedPerScale * scale));
}

void BambooTube::ThrowParticlesOut(Framework::Visual::AnimationsPool* pool) const {
    Framework::Visual::Texture2D* texture = pool != nullptr ? Image::FindTextureForResource(TubeAtlas) : nullptr;
    if (texture == nullptr) {
        return;
    }
    auto image = std::make_unique<Image>();
    image->InitWithTexture(texture);
    image->DoRestoreCutTransparency();
    auto leaves = std::make_unique<LeafParticles>();
    const Vector out = MathHelper::VectSub(exitHole, Position());
    const float angle = std::atan2(out.y, out.x) * RadiansToDegrees;
    // The burst keeps its picture.
    leaves->InitWithTotalParticlesandImageGrid(LeafCount, std::move(image));
    // Takes the picture back from the burst, because the local pointer was moved away in the call
    // before.
    leaves->Init(LeafCount, angle, leaves->particleImage, 0.0f);
    leaves->x = exitHole.x;
    leaves->y = exitHole.y;
    // The callback holds a raw pointer to the pool, so the pool has to exist for as long as the
    // burst can finish.
    leaves->onFinished = [pool](Framework::Visual::Particles* system) { pool->ParticlesFinished(system); };
    leaves->StartSystem(LeafCount);
    pool->AddChild(std::move(leaves));
}

void BambooTube::Dispose(bool disposing) {
    if (disposing) {
        // The child list owns the shells; these pointers are cleared before the base class
        // disposes of its part.
        leftShell = nullptr;
        rightShell = nullptr;
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
