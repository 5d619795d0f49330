#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"

#include <memory>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::Framework::Visual {
class AnimationsPool;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// An elbow pipe with two openings a quarter turn apart: a candy flying into one opening comes out
// of the other. A tap on its middle turns it a quarter with an animation; a drag on its ring turns
// it freely and it snaps to the nearest quarter on release. Only the two shells are drawn turned;
// the socket under them stays.
class BambooTube : public Framework::Helpers::GameObject {
public:
    static constexpr float MinScale = 0.1f;
    // The box side per unit of scale.
    static constexpr float BoxSide = 75.0f;
    // Degrees per second of an animated turn, and how near the target it snaps.
    static constexpr float TurnSpeed = 360.0f;
    static constexpr float SnapDegrees = 5.0f;
    static constexpr float ThrowSpeedPerScale = 7.5f;
    static constexpr int LeafCount = 5;

    // The tube at the position turned by the angle (degrees); none (logged once) without its art.
    static std::unique_ptr<BambooTube> InitWithPositionAngle(const Framework::Core::Vector& position, float angle,
                                                             float scale);
    ~BambooTube() override;
    using FrameworkTypes::Dispose;

    void SetupBambooShellSprites();
    // The openings and the shells follow the current angle.
    void UpdateBambooRotation();
    void Update(float dt) override;

    // A press in the middle turns the tube (and is not consumed); a press on the ring starts a
    // drag. Ignored while an animated turn runs.
    bool HandleBambooTouchWithIndex(const Framework::Core::Vector& point, int touchIndex);
    void RotateBambooCounterClockwise();
    void HandleBambooRotate(const Framework::Core::Vector& point);
    // The drag ends: the tube turns on to the quarter it is nearest to; answers that quarter.
    float HandleBambooCancel();

    // Degrees from start to end as seen from the centre; not wrapped.
    static float GetRotateAngleForStartEndCenter(const Framework::Core::Vector& start,
                                                 const Framework::Core::Vector& end,
                                                 const Framework::Core::Vector& centre);
    // Degrees into (-180, 180].
    static float AngleTo180(float angle);

    // 25 x scale mobile, 17.5 x scale classic.
    float HoleRadius() const;
    bool IsNearAHole(const Framework::Physics::ConstrainedPoint& point) const;
    bool IsCandyMovingInside(const Framework::Physics::ConstrainedPoint& point,
                             const Framework::Core::Vector& hole) const;
    // A candy at an opening moving into the tube is caught; it will leave by the other opening.
    bool TryCatchCandy(const Framework::Physics::ConstrainedPoint* point);
    // The candy leaves by the exit opening, straight outward at 7.5 x scale per world step.
    void ThrowCandy(Framework::Physics::ConstrainedPoint* point) const;
    // A puff of leaves at the exit opening, added to the pool, which removes it when it is over.
    void ThrowParticlesOut(Framework::Visual::AnimationsPool* pool) const;

    Framework::Core::Vector Position() const { return Framework::Core::Vector(x, y); }

    float scale = 1.0f;
    float currentAngle = 0.0f;
    float targetAngle = 0.0f;
    bool isRotating = false;
    float referenceAngle = 0.0f;
    int touchIndex = -1;
    Framework::Core::Vector lastTouch;
    Framework::Core::Vector holeA;
    Framework::Core::Vector holeB;
    Framework::Core::Vector exitHole;
    // Children of the tube.
    Framework::Visual::Image* leftShell = nullptr;
    Framework::Visual::Image* rightShell = nullptr;

protected:
    void Dispose(bool disposing) override;

private:
    BambooTube() = default;
};

} // namespace Vinesnap::GameMain
