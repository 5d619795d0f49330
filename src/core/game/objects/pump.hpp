#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class AnimationsPool;
}

namespace Vinesnap::GameMain {

class PumpDirt;
class RotatedCircle;

// An air pump the player taps: shortly after the tap it puffs a gust of dirt out of its nozzle,
// which points along the element's local "up". The scene owns the pumps, routes the taps, pushes
// what lies in front of the nozzle and lets belts and turntables carry them.
class Pump : public Framework::Helpers::GameObject, public ITransporterItem, public ITransporterBindAware {
public:
    static constexpr int RestQuad = 0;
    static constexpr int PuffTimeline = 0;
    // Seconds from the tap to the puff.
    static constexpr float FireDelaySeconds = 0.05f;
    // The dirt leaves the nozzle this far in front of the centre.
    static constexpr float NozzleDistance = 80.0f;
    static constexpr int DirtParticles = 5;

    Pump();
    ~Pump() override;
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // A pump at rest centred on the point, its nozzle turned to the level angle (degrees, 0 blows
    // to the right); none (logged) without its atlas.
    static std::unique_ptr<Pump> Create(float x, float y, float levelAngle);

    // How far the gust reaches from the pump's centre: 600 mobile, 624 classic.
    static float GustRange();

    // The axis ends and the rotation in radians from the position and rotation.
    void UpdateRotation();
    // The unit vector the gust blows along.
    Framework::Core::Vector BlowDirection() const;

    // A tap asks for a puff 0.05 s later; a tap during a puff asks for another one.
    void RequestPuff(int touchIndex);
    // Counts the pending puff down; true on the step it is due.
    bool AdvanceFireDelay(float dt);
    // The puff: its frames, one of the four pump sounds and a burst of dirt added to the effect
    // pool, which removes it when it has blown out.
    void Fire(Framework::Visual::AnimationsPool& effects);

    // Conveyor belt contract.
    LevelObjectKind Kind() const override { return LevelObjectKind::Pump; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    float PositionOnTransporter() const override { return positionOnTransporter; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter = position; }
    // A hundredth of its width beside the centre, turned with it.
    Framework::Core::Vector BindPoint() const override;
    void SetBindPoint(const Framework::Core::Vector& point) override;
    float CollisionRadius() const override { return static_cast<float>(width) * 0.13f; }
    float MinScale() const override { return 0.5f; }
    float MaxScale() const override { return 1.0f; }
    void SetTransporterScale(float scale) override { transporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { isDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }
    void WillBind() override { isDrawnByTransporter = true; }

    float angleRadians = 0.0f;
    // The turntable turning the pump now; the turntable clears it when it lets go.
    RotatedCircle* turningCircle = nullptr;
    // Seconds until the pending puff; 0 for none.
    float fireDelay = 0.0f;
    int fireTouchIndex = -1;
    // Radians: the turntable's angle when it began turning the pump, and where the pump stood then.
    float turnStartAngle = 0.0f;
    Framework::Core::Vector turnStartPosition;
    float positionOnTransporter = 0.0f;
    float transporterScale = 1.0f;
    bool isDrawnByTransporter = false;
    Framework::Core::Vector flowStart;
    Framework::Core::Vector flowEnd;

private:
    Framework::Core::Vector BindOffset() const;
};

} // namespace Vinesnap::GameMain
