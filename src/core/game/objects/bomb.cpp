/*
 * Computes a bomb's blast push and builds the bomb together with its candy body. The factory makes
 * both round one constrained point: the bomb gets a plain pointer, while the point itself is moved
 * on to MakeCandy.
 */
#include "core/game/objects/bomb.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;

Vector BombDefinition::BlastImpulseFor(const Vector& offset, float distance) {
    // An offset of (300, 0) at distance 300 is scaled by 0.5 * 1800 / 300 = 3, giving (900, 0).
    // Distance 0 would divide by zero and one above 600 would pull inwards, so check IsWithinBlast
    // first.
    return MathHelper::VectMult(offset, (BlastRadius - distance) / BlastRadius * BlastStrength / distance);
}

Bomb::Bomb(ConstrainedPoint* bombPoint, std::optional<std::string> bombNumber, HazardOverlays overlays)
    : HangingHazard(bombPoint, std::move(bombNumber)) {
    image = AddPart("obj_bomb", 0);
    SetDrawnParts({image});
    FinishParts(std::move(overlays), image);
}

Bomb::~Bomb() = default;

void Bomb::Update(float dt) {
    GameObject::Update(dt);
    SyncToConstraint();
}

void Bomb::Dispose(bool disposing) {
    if (disposing) {
        image = nullptr;
    }
    HangingHazard::Dispose(disposing);
}

HazardCandy<Bomb> BombVisualFactory::Create(std::unique_ptr<ConstrainedPoint> point, std::optional<std::string> number,
                                            HazardOverlays overlays) {
    HazardCandy<Bomb> made;
    made.object = std::make_unique<Bomb>(point.get(), std::move(number), std::move(overlays));
    made.candy = made.object->MakeCandy(std::move(point), Bomb::ContactDistance);
    // Read back from the bomb, because the number argument was moved into it above.
    made.candy->bombNumber = made.object->number;
    made.candy->bomb = made.object.get();
    return made;
}

} // namespace Vinesnap::GameMain
