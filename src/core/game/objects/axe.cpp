/*
 * Runs a hanging hazard made of three layered pictures, whose blade turns with the speed of the
 * point it follows. AxeVisualFactory creates the axe and its candy as a pair linked by a raw
 * pointer.
 */
#include "core/game/objects/axe.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;

float AxeSpin::RotationStepForVelocity(const Vector& velocity) {
    // Speed 600 gives 20 degrees; from 1200 upward the step stays at 40.
    return std::min(MathHelper::VectLength(velocity) / SpeedPerDegree, MaxDegrees);
}

Axe::Axe(ConstrainedPoint* axePoint, std::optional<std::string> axeNumber, HazardOverlays overlays)
    : HangingHazard(axePoint, std::move(axeNumber)) {
    bodyImage = AddPart("obj_axe", 0);
    blade = AddPart("obj_axe", 1);
    overlayImage = AddPart("obj_axe", 2);
    SetDrawnParts({bodyImage, blade, overlayImage});
    FinishParts(std::move(overlays), bodyImage);
}

Axe::~Axe() = default;

void Axe::Update(float dt) {
    GameObject::Update(dt);
    if (blade != nullptr && point != nullptr) {
        // The step is per call and is not scaled by dt, so the spin rate depends on how often
        // Update runs.
        blade->rotation -= AxeSpin::RotationStepForVelocity(point->v);
    }
    SyncToConstraint();
}

void Axe::Update(float dt, bool hold) {
    holdMover = hold;
    if (!hold) {
        Update(dt);
        return;
    }
    // Calls the base update directly, since Update(dt) would also turn the blade.
    GameObject::Update(dt);
    SyncToConstraint();
}

void Axe::Dispose(bool disposing) {
    if (disposing) {
        bodyImage = nullptr;
        blade = nullptr;
        overlayImage = nullptr;
    }
    HangingHazard::Dispose(disposing);
}

HazardCandy<Axe> AxeVisualFactory::Create(std::unique_ptr<ConstrainedPoint> point, std::optional<std::string> number,
                                          HazardOverlays overlays) {
    HazardCandy<Axe> made;
    // The axe takes the raw pointer while the factory still owns the point; only then does
    // MakeCandy receive the ownership.
    made.object = std::make_unique<Axe>(point.get(), std::move(number), std::move(overlays));
    made.candy = made.object->MakeCandy(std::move(point), Axe::ContactDistance);
    // Read from the axe because the parameter was already moved from.
    made.candy->axeNumber = made.object->number;
    made.candy->axe = made.object.get();
    return made;
}

} // namespace Vinesnap::GameMain
