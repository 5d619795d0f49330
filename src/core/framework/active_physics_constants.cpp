/*
 * Answers tuning values for the physics model selected by two file-wide switches. Most getters
 * pass their values for classic, mobile and rocket to one selector, which reads the switches at
 * that moment; a few return one constant for all models. The setters keep the rule that rocket
 * physics implies mobile physics, so a caller must switch mobile on before rocket. Nothing is
 * cached, so a changed switch shows in the next call.
 */
#include "core/framework/active_physics_constants.hpp"

#include <algorithm>

namespace Vinesnap::Framework {

namespace {

bool mobilePhysics = false;
bool rocketPhysics = false;

// One value per model: classic, mobile, mobile with rocket physics.
template <class T> T Pick(T classic, T mobile, T rocket) {
    // Mobile is tested first, so the rocket value is reachable only with both switches on.
    if (!mobilePhysics) {
        return classic;
    }
    return rocketPhysics ? rocket : mobile;
}

} // namespace

void ActivePhysicsConstants::ClearFlags() {
    mobilePhysics = false;
    rocketPhysics = false;
}

void ActivePhysicsConstants::SetMobilePhysics(bool on) {
    mobilePhysics = on;
    // Drops rocket physics as well, to keep the pair consistent; switching mobile on again does
    // not bring it back.
    if (!on) {
        rocketPhysics = false;
    }
}

void ActivePhysicsConstants::SetRocketPhysics(bool on) {
    // A request made before mobile physics is on is lost, not remembered, so the order of the two
    // setters matters.
    rocketPhysics = on && mobilePhysics;
}

bool ActivePhysicsConstants::UseMobilePhysicsModel() {
    return mobilePhysics;
}
bool ActivePhysicsConstants::UseRocketPhysicsModel() {
    return rocketPhysics;
}

float ActivePhysicsConstants::BubbleImpulseY() {
    return Pick(-40.0f, -54.0f, -54.0f);
}
float ActivePhysicsConstants::BubbleImpulseDamping() {
    return Pick(14.0f, 20.0f, 20.0f);
}
float ActivePhysicsConstants::SockTeleportSpeedMultiplier() {
    return Pick(1.4f, 1.0f, 1.0f);
}
// The same in all three models, so it bypasses the selector.
float ActivePhysicsConstants::SockSpeedKoeff() {
    return 0.9f;
}
float ActivePhysicsConstants::SockCatchHalfSize() {
    return Pick(20.0f, 30.0f, 30.0f);
}
float ActivePhysicsConstants::RocketReelSpeed() {
    return Pick(200.0f, 600.0f, 600.0f);
}
float ActivePhysicsConstants::WaterCandyCollisionRadius() {
    return Pick(15.0f, 45.0f, 45.0f);
}
float ActivePhysicsConstants::WaterDamping() {
    return 20.0f;
}
float ActivePhysicsConstants::WaterVerticalImpulseBase() {
    return -75.0f;
}
float ActivePhysicsConstants::WaterRocketImpulseDivisor() {
    return 45.0f;
}
float ActivePhysicsConstants::WaterRocketDampingMultiplier() {
    return 15.0f;
}
float ActivePhysicsConstants::WaterRopeAnchorImpulse() {
    return Pick(-20.0f, -60.0f, -60.0f);
}
float ActivePhysicsConstants::BouncerCollisionRadius() {
    return Pick(40.0f, 60.0f, 60.0f);
}
float ActivePhysicsConstants::RocketPointWeight() {
    return Pick(2.5f, 0.5f, 0.5f);
}
float ActivePhysicsConstants::RocketActiveVelocityDamping() {
    return Pick(40.0f, 20.0f, 20.0f);
}
float ActivePhysicsConstants::RocketImpulseScale() {
    return Pick(1.0f, 3.0f, 3.0f);
}
float ActivePhysicsConstants::MoverSpeedScale() {
    return Pick(3.3f, 3.0f, 3.0f);
}
float ActivePhysicsConstants::MouthOpenDistance() {
    return Pick(200.0f, 300.0f, 300.0f);
}
// The mobile catch box is the classic art's box in mobile coordinates, scaled in single precision.
float ActivePhysicsConstants::RocketCatchBoxWidth() {
    // Mobile gives about 208.8 (69.6 * 3). The rocket model has its own width, but its height and
    // centre offsets below equal the classic ones, so the four box values must be changed as a
    // set.
    return Pick(214.8f, 69.6f * 3.0f, 232.7f);
}
float ActivePhysicsConstants::RocketCatchBoxHeight() {
    return Pick(8.95f, 2.9f * 3.0f, 8.95f);
}
float ActivePhysicsConstants::RocketCatchBoxCenterOffsetX() {
    return Pick(-21.5f, -25.5f, -21.5f);
}
float ActivePhysicsConstants::RocketCatchBoxCenterOffsetY() {
    return Pick(-0.5f, 0.0f, -0.5f);
}
float ActivePhysicsConstants::RocketBodyScale() {
    return Pick(0.7f, 0.7f, 0.71f);
}
// Only rocket physics raises this value; plain mobile keeps the classic one, as it does for the
// behaviour switches that follow.
float ActivePhysicsConstants::RocketExhaustSpeedFloor() {
    return Pick(1.0f, 1.0f, 2.0f);
}
bool ActivePhysicsConstants::RocketRelaxDuringFlight() {
    return Pick(true, true, false);
}
bool ActivePhysicsConstants::RocketRopeAlignRequiresFreeCandy() {
    return Pick(true, true, false);
}
bool ActivePhysicsConstants::RocketBindPopsCandyBubble() {
    return Pick(false, false, true);
}
bool ActivePhysicsConstants::RocketBindsDirectlyToFlightWhenHeld() {
    return Pick(true, true, false);
}
bool ActivePhysicsConstants::RocketBindClearsCandyVelocity() {
    return Pick(false, false, true);
}
bool ActivePhysicsConstants::RocketDampsCandyVelocity() {
    return Pick(true, true, false);
}
int ActivePhysicsConstants::DrawPtsBufferSize() {
    return Pick(176, 200, 200);
}

float ActivePhysicsConstants::SpikesCollisionLineWidth(bool toggled, int size) {
    // Rows are fixed and toggled spikes, columns are sizes 1 to 4.
    static constexpr int Classic[2][4] = {{212, 333, 453, 566}, {202, 319, 444, 559}};
    static constexpr int Mobile[2][4] = {{68, 106, 146, 181}, {68, 118, 142, 178}};
    // Keeps the column within the table: size 0 becomes index 0 and size 9 becomes index 3.
    const int index = std::clamp(size, 1, 4) - 1;
    const int row = toggled ? 1 : 0;
    if (mobilePhysics) {
        // The mobile table is in units a third of the mobile coordinates: fixed spikes of size 1
        // give 68 * 3 = 204, against 212 in classic. Rocket physics uses this row too, since it
        // runs with mobile on.
        return static_cast<float>(Mobile[row][index] * 3);
    }
    return static_cast<float>(Classic[row][index]);
}

float ActivePhysicsConstants::BouncerCollisionWidth(bool wide) {
    // Depends on the mobile switch alone, so the rocket model shares the mobile widths.
    if (wide) {
        return mobilePhysics ? 240.0f : 302.0f;
    }
    return mobilePhysics ? 140.0f : 194.0f;
}

} // namespace Vinesnap::Framework
