/*
 * Holds the behaviour of two ways a hook gets its rope: a reach circle that catches a candy, and a
 * gun the player fires. The circle's points are rebuilt whenever its centre moves, and after
 * attaching it fades over successive updates until a radius of -1 marks it as spent. For the gun,
 * Fire records the launch and candy angles, and TrackFiredCup works from them afterwards.
 * OnRopeCut starts one of the cup's timelines.
 */
#include "core/game/objects/rope_source.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/rope.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Vector;
namespace Diagnostics = Framework::Diagnostics;

namespace {

struct RopeSourceLog {
    static constexpr Diagnostics::LogMessage<float, float> ReachOutOfRange{
        "ReachOutOfRange", 1, Diagnostics::LogLevel::Warning,
        "Hook reach {Radius} is out of range; the hook reaches {UsedRadius}"};
};

constexpr float RadiansToDegrees = 180.0f / 3.14159265f;
constexpr int CupFallTimeline = 1;
constexpr int CupDropTimeline = 2;

bool IsOpaqueWhite(const Framework::Core::RGBAColor& c) {
    return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f;
}

} // namespace

AutoRadiusSource::AutoRadiusSource(float reach, const Vector& centre) : center(centre) {
    if (!std::isfinite(reach) || reach > MaxRadius) {
        // A reach of 12000 or plus infinity becomes 10000; not a number and minus infinity fail
        // both tests and become 0.
        const float used = std::isfinite(reach) || reach > 0.0f ? MaxRadius : 0.0f;
        Diagnostics::Log::For("Game.Hook").Write(RopeSourceLog::ReachOutOfRange, reach, used);
        reach = used;
    }
    radius = reach;
    circleAlpha = 1.0f;
    fading = false;
    // Half as many points as the radius, at least 8, then rounded up to even: a radius of 150
    // gives 75, so 76.
    pointCount = Framework::Core::SaturatingToInt(std::floor(std::max(16.0f, radius))) / 2;
    if (pointCount % 2 != 0) {
        pointCount += 1;
    }
    CalcPoints();
}

float AutoRadiusSource::ReachAllowance() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 45.0f : 42.0f;
}

bool AutoRadiusSource::InRange(const Vector& a, const Vector& b) const {
    // A spent source with radius -1 would still accept up to 41 units in the classic model, so
    // CanAttach has to be asked as well.
    return MathHelper::VectLength(MathHelper::VectSub(a, b)) <= radius + ReachAllowance();
}

void AutoRadiusSource::Update(float dt) {
    if (!fading) {
        return;
    }
    circleAlpha -= CircleFadeSpeed * dt;
    if (circleAlpha <= 0.0f) {
        // Turns CanAttach and ShouldDrawCircle false together, about 0.67 seconds after the fade
        // began.
        radius = -1.0f;
        fading = false;
    }
}

void AutoRadiusSource::OnAnchorMoved(const Vector& centre) {
    center = centre;
    CalcPoints();
}

void AutoRadiusSource::CalcPoints() {
    circlePoints.resize(static_cast<std::size_t>(pointCount) * 2);
    Framework::Visual::DrawHelper::CalcCircle(center.x, center.y, radius, pointCount, circlePoints);
}

float GunSource::RopeLengthFor(const Vector& gun, const Vector& candy) {
    const float rest = Bungee::RopeRestLength();
    return std::max(rest, MathHelper::VectDistance(gun, candy));
}

float GunSource::AimAngle(const Vector& gun, const Vector& candy) {
    return MathHelper::VectAngleNormalized(MathHelper::VectSub(gun, candy)) * RadiansToDegrees;
}

void GunSource::Fire(const Vector& gun, const Vector& candy, float candyAngle) {
    fired = true;
    launchAngle = AimAngle(gun, candy) + 90.0f;
    referenceAngle = candyAngle;
    cupAngle = launchAngle;
}

void GunSource::TrackAim(const Vector& gun, const Vector& candy) {
    if (!fired && barrelImage != nullptr) {
        barrelImage->rotation = AimAngle(gun, candy);
    }
}

void GunSource::TrackFiredCup(const Vector& candy, float candyAngle) {
    if (!fired) {
        return;
    }
    // Only the candy's turn since the shot is added: launched at 120 with the candy at 10, a candy
    // now at 25 puts the cup at 135.
    cupAngle = candyAngle + launchAngle - referenceAngle;
    if (cup == nullptr) {
        return;
    }
    const bool dropping = cup->currentTimeline != nullptr && cup->currentTimelineIndex == CupDropTimeline;
    // Once the drop timeline plays, the cup stops following the candy; during the fall timeline it
    // still follows.
    if (!dropping) {
        cup->x = candy.x;
        cup->y = candy.y;
        cup->rotation = cupAngle;
    }
}

void GunSource::SetDisabled(bool disabled) {
    if (frontImage != nullptr) {
        // A fired gun keeps quad 3 even when it is enabled again.
        frontImage->SetDrawQuad(fired || disabled ? 3 : 2);
    }
}

void GunSource::OnRopeCut(bool released) {
    if (cup == nullptr) {
        return;
    }
    if (released) {
        // A cup whose colour has already changed is left alone, so the drop does not start on a
        // tinted or faded cup.
        if (IsOpaqueWhite(cup->color)) {
            cup->PlayTimeline(CupDropTimeline);
        }
    } else {
        cup->PlayTimeline(CupFallTimeline);
    }
}

} // namespace Vinesnap::GameMain
