/*
 * Holds static settings that outlive any one level: the rope link length, the rope drawing state
 * and the cached rocket measure, next to the global physics switches it sets. Reset has to come
 * before SelectPhysicsModel, since it clears what the latter chooses.
 */
#include "core/game/objects/level_context.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/physics/global_gravity.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

std::optional<float> LevelContext::ropeRestLength_;
RopeDrawState LevelContext::ropeDrawing_;
float LevelContext::rocketQuadHalfLength_ = -1.0f;

namespace {

struct LevelContextLog {
    static constexpr Framework::Diagnostics::LogMessage<float> RopeRestLengthRefused{
        "RopeRestLengthRefused", 1, Framework::Diagnostics::LogLevel::Warning,
        "Rope link length {Length} is not a positive number; the link length stays as it was"};
};

} // namespace

void LevelContext::Reset() {
    Framework::ActivePhysicsConstants::ClearFlags();
    Framework::Physics::GlobalGravity::globalGravity = Framework::Core::Vector(0.0f, 0.0f);
    Framework::Physics::GlobalGravity::globalGravityOff = false;
    ropeRestLength_.reset();
    rocketQuadHalfLength_ = -1.0f;
    ropeDrawing_.Reset();
}

void LevelContext::SelectPhysicsModel(bool mobile, bool rocket) {
    Framework::ActivePhysicsConstants::SetMobilePhysics(mobile);
    Framework::ActivePhysicsConstants::SetRocketPhysics(rocket && mobile);
    ropeRestLength_ = mobile ? MobileRopeRestLength : ClassicRopeRestLength;
}

float LevelContext::RopeRestLength() {
    // The length is worked out once and then kept, so changing the physics switch directly does
    // not alter it; only Reset, SelectPhysicsModel or SetRopeRestLength does.
    if (!ropeRestLength_.has_value()) {
        ropeRestLength_ =
            Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? MobileRopeRestLength : ClassicRopeRestLength;
    }
    return *ropeRestLength_;
}

void LevelContext::SetRopeRestLength(float length) {
    // Every rope divides by the link length.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        Framework::Diagnostics::Log::For("Game.Rope").Write(LevelContextLog::RopeRestLengthRefused, length);
        return;
    }
    ropeRestLength_ = length;
}

} // namespace Vinesnap::GameMain
