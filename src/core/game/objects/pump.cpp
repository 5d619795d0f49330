/*
 * Places an air pump, times its puff and creates the dirt that flies out of it. RequestPuff stores
 * a delay, the caller steps it with AdvanceFireDelay and calls Fire once that returns true. The
 * angle in radians and the two flow ends are cached: code that changes position or rotation has to
 * call UpdateRotation before they are read again, as Create and SetBindPoint do.
 */
#include "core/game/objects/pump.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_geometry.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/pump_dirt.hpp"
#include "core/game/objects/scene_boxes.hpp"

#include <array>
#include <cmath>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::AnimationsPool;
using Framework::Visual::Image;
using Framework::Visual::Particles;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.Pump";
constexpr std::string_view Atlas = "obj_pump";
constexpr float Pi = 3.14159265f;
constexpr float DegreesToRadians = Pi / 180.0f;
constexpr float PuffFrameSeconds = 0.05f;
// The puff shows frames 1 to 3 and comes back to rest.
constexpr std::array<int, 3> PuffFramesAfterFirst{2, 3, 0};

} // namespace

Pump::Pump() = default;

Pump::~Pump() = default;

std::unique_ptr<Pump> Pump::Create(float px, float py, float levelAngle) {
    auto pump = std::make_unique<Pump>();
    try {
        pump->InitWithTexture(Image::TextureForResource(Atlas));
    } catch (const std::exception&) {
        LogMissingObjectPicture(LogCategory, Atlas, RestQuad);
        return nullptr;
    }
    pump->DoRestoreCutTransparency();
    pump->transporterScale = 1.0f;
    pump->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(PuffTimeline, PuffFrameSeconds, Timeline::LoopNone, 4,
                                                                1, 0, PuffFramesAfterFirst);
    pump->boundingBox = SceneBoxes::PumpBoundingBox();
    pump->x = px;
    pump->y = py;
    pump->turnStartPosition = Vector(px, py);
    // The pump blows along its local -y axis, so a quarter turn makes level angle 0 point right:
    // rotation 90 turns (0, -1) into (1, 0). Box, position and rotation must be set before
    // UpdateRotation, which reads them.
    pump->rotation = levelAngle + 90.0f;
    pump->UpdateRotation();
    pump->anchor = AnchorHCenter | AnchorVCenter;
    return pump;
}

float Pump::GustRange() {
    return Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? 600.0f : 624.0f;
}

void Pump::UpdateRotation() {
    const float half = boundingBox.width / 2.0f;
    angleRadians = rotation * DegreesToRadians;
    flowStart = VectAdd(Vector(x, y), RotatedByRadians(Vector(-half, 0.0f), angleRadians));
    flowEnd = VectAdd(Vector(x, y), RotatedByRadians(Vector(half, 0.0f), angleRadians));
}

Vector Pump::BlowDirection() const {
    // The element's local -y axis.
    return RotatedByRadians(Vector(0.0f, -1.0f), angleRadians);
}

// A second tap before the puff is due starts the 0.05 s again and replaces the touch index, so the
// two taps give one puff.
void Pump::RequestPuff(int touchIndex) {
    fireDelay = FireDelaySeconds;
    fireTouchIndex = touchIndex;
}

bool Pump::AdvanceFireDelay(float dt) {
    return Framework::Helpers::Mover::MoveVariableToTarget(fireDelay, 0.0f, 1.0f, dt);
}

void Pump::Fire(AnimationsPool& effects) {
    PlayTimeline(PuffTimeline);
    ObjectServices::PlayRandomSound({"pump_1", "pump_2", "pump_3", "pump_4"});

    std::unique_ptr<Image> dirtImage = MakeObjectPicture<Image>(LogCategory, Atlas, -1);
    // The frames and the sound have started by now, so a missing atlas costs the puff just its
    // dirt.
    if (dirtImage == nullptr) {
        return;
    }
    auto dirt = std::make_unique<PumpDirt>();
    dirt->InitWithTotalParticlesAngleandImageGrid(DirtParticles, rotation - 90.0f, std::move(dirtImage));
    // Must follow the initialisation, which sets the life used here and a speed that this call
    // replaces. The nozzle's own distance is taken off, 600 - 80 = 520 on mobile, so that the
    // specks slow down near the end of the gust's reach.
    dirt->ConfigureForFlowLength(GustRange() - NozzleDistance);
    const Vector nozzle = VectAdd(Vector(x, y), VectMult(BlowDirection(), NozzleDistance));
    dirt->x = nozzle.x;
    dirt->y = nozzle.y;
    // Captures the pool by reference, so the pool has to outlive the dirt it is given below.
    dirt->onFinished = [&effects](Particles* system) { effects.ParticlesFinished(system); };
    dirt->StartSystem(DirtParticles);
    effects.AddChild(std::move(dirt));
}

Vector Pump::BindOffset() const {
    return RotatedByRadians(Vector(static_cast<float>(width) * 0.01f * scaleX, 0.0f), rotation * DegreesToRadians);
}

Vector Pump::BindPoint() const {
    return VectAdd(Vector(x, y), BindOffset());
}

// The offset depends on rotation, width and scale but not on position, so subtracting it exactly
// undoes BindPoint. The flow ends move along through UpdateRotation.
void Pump::SetBindPoint(const Vector& point) {
    const Vector offset = BindOffset();
    x = point.x - offset.x;
    y = point.y - offset.y;
    UpdateRotation();
}

} // namespace Vinesnap::GameMain
