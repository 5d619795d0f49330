#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <vector>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::GameMain {

// A trampoline bar at any angle that throws a candy back the way it came. The bouncer keeps the
// rotated collision quad the scene tests candies against and its bounce animation; the scene
// applies the bounce and keeps the contact latch.
class Bouncer : public Framework::Helpers::GameObject,
                public ITransporterItem,
                public ITransporterBindAware,
                public ITransporterSideSwitchAware {
public:
    // A belt moving the bar by less than this (squared, design units) leaves it where it is.
    static constexpr float MinBindMoveSquared = 1e-6f;

    Bouncer();
    ~Bouncer() override;
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // The bar of the level's size 1 or 2 centred on the point, turned by angle degrees, with its
    // bounce animation under the next free timeline id (0 for a new bouncer); none for another size
    // or without "obj_bouncer" (logged).
    Bouncer* InitWithPosXYWidthAndAngle(float x, float y, int size, float angle);
    // The collision quad from the position and rotation.
    void UpdateRotation();
    // The object update; a bar on a path follows it with its collision quad.
    void Update(float dt) override;

    // Conveyor belt contract.
    LevelObjectKind Kind() const override { return LevelObjectKind::Bouncer; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    float PositionOnTransporter() const override { return positionOnTransporter_; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter_ = position; }
    Framework::Core::Vector BindPoint() const override { return Framework::Core::Vector(x, y); }
    void SetBindPoint(const Framework::Core::Vector& point) override;
    float CollisionRadius() const override { return 40.0f; }
    float MinScale() const override { return 0.5f; }
    float MaxScale() const override { return 1.0f; }
    void SetTransporterScale(float scale) override { TransporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { IsDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }
    ITransporterSideSwitchAware* AsSideSwitchAware() override { return this; }
    void WillBind() override { IsDrawnByTransporter = true; }
    void DidMoveToOtherSide() override {}

    // Radians, from the rotation.
    float angleRadians = 0.0f;
    float TransporterScale = 1.0f;
    bool IsDrawnByTransporter = false;
    // The second, longer bar.
    bool isWide = false;
    // The quad the bar rests on: 0, or 5 for the wide bar.
    int restQuad = 0;
    // The collision quad in level coordinates: the top edge and the bottom edge of the bar.
    Framework::Core::Vector topLeft;
    Framework::Core::Vector topRight;
    Framework::Core::Vector bottomLeft;
    Framework::Core::Vector bottomRight;
    // The scene's contact latch, held per body point: a bounce latches the point, and the scene lets
    // go of the points that did not touch the bar in a step (steam lets go of them all). So one
    // contact bounces once, while a second candy that lands on the same bar still bounces.
    bool IsLatched(const Framework::Physics::ConstrainedPoint* point) const;
    void Latch(const Framework::Physics::ConstrainedPoint* point);
    // A step's contact walk: begin it, tell it every point that touches the bar, end it.
    void BeginContactStep();
    void Touched(const Framework::Physics::ConstrainedPoint* point);
    void EndContactStep();
    void ClearLatches() { latches_.clear(); }
    // Some point is latched.
    bool Bouncing() const { return !latches_.empty(); }

private:
    struct ContactLatch {
        // Only compared, never followed.
        const Framework::Physics::ConstrainedPoint* point;
        bool touched;
    };
    std::vector<ContactLatch> latches_;
    float positionOnTransporter_ = 0.0f;
};

} // namespace Vinesnap::GameMain
