#pragma once

namespace Vinesnap::Framework {

// The two level-wide physics switches and every tuning value that depends on them. Values are read
// at the moment of the call, so something built at creation time keeps the model of that moment.
//
// Three models: classic (the default), mobile (coordinates three times larger, stronger gravity)
// and rocket, which is the mobile model with different rocket behaviour. Rocket physics is only
// ever on together with mobile physics.
class ActivePhysicsConstants {
public:
    ActivePhysicsConstants() = delete;

    // The level loader clears both switches at every load, then sets them from the level.
    static void ClearFlags();
    static void SetMobilePhysics(bool on);
    // Ignored (stays off) while mobile physics is off.
    static void SetRocketPhysics(bool on);

    static bool UseMobilePhysicsModel();
    static bool UseRocketPhysicsModel();

    static float BubbleImpulseY();
    static float BubbleImpulseDamping();
    static float SockTeleportSpeedMultiplier();
    static float SockSpeedKoeff();
    static float SockCatchHalfSize();
    static float RocketReelSpeed();
    static float WaterCandyCollisionRadius();
    static float WaterDamping();
    static float WaterVerticalImpulseBase();
    static float WaterRocketImpulseDivisor();
    static float WaterRocketDampingMultiplier();
    static float WaterRopeAnchorImpulse();
    static float BouncerCollisionRadius();
    static float RocketPointWeight();
    static float RocketActiveVelocityDamping();
    static float RocketImpulseScale();
    static float MoverSpeedScale();
    static float MouthOpenDistance();
    static float RocketCatchBoxWidth();
    static float RocketCatchBoxHeight();
    static float RocketCatchBoxCenterOffsetX();
    static float RocketCatchBoxCenterOffsetY();
    static float RocketBodyScale();
    static float RocketExhaustSpeedFloor();
    static bool RocketRelaxDuringFlight();
    static bool RocketRopeAlignRequiresFreeCandy();
    static bool RocketBindPopsCandyBubble();
    static bool RocketBindsDirectlyToFlightWhenHeld();
    static bool RocketBindClearsCandyVelocity();
    static bool RocketDampsCandyVelocity();
    static int DrawPtsBufferSize();

    // Collision line width of spikes of size 1-4 (sizes outside clamp to the nearest); toggled
    // spikes are the ones that turn on a button.
    static float SpikesCollisionLineWidth(bool toggled, int size);
    // Collision width of a bouncer; wide is the second bouncer kind.
    static float BouncerCollisionWidth(bool wide);
};

} // namespace Vinesnap::Framework
