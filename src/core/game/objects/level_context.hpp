#pragma once

#include "core/game/objects/rope_draw_state.hpp"

#include <optional>

namespace Vinesnap::GameMain {

// The level-wide state that lives outside the scene's objects: the physics switches, the published
// gravity, the rope link length and the state and scratch the ropes draw with. The level loader
// resets it at the start of every load (and tests between cases), so nothing of one level leaks
// into the next.
class LevelContext {
public:
    LevelContext() = delete;

    static constexpr float ClassicRopeRestLength = 105.0f;
    static constexpr float MobileRopeRestLength = 90.0f;

    // Clears the mobile and rocket physics switches, publishes no gravity (each point falls under
    // its own), forgets the rope link length (the next use takes it from the physics switch) and
    // the rocket body's measure, and resets the rope drawing state.
    static void Reset();

    // The level's physics model: both switches (rocket physics only together with mobile physics)
    // and the rope link length of that model, so that no level keeps the link of the one before.
    static void SelectPhysicsModel(bool mobile, bool rocket);

    // The length of one rope link: 105 classic, 90 mobile.
    static float RopeRestLength();
    static void SetRopeRestLength(float length);

    // What the ropes share while they draw.
    static RopeDrawState& RopeDrawing() { return ropeDrawing_; }

    // Half the length of the rocket body picture, measured once per level by the first rocket
    // that asks; negative until then.
    static float CachedRocketQuadHalfLength() { return rocketQuadHalfLength_; }
    static void CacheRocketQuadHalfLength(float halfLength) { rocketQuadHalfLength_ = halfLength; }

private:
    static std::optional<float> ropeRestLength_;
    static float rocketQuadHalfLength_;
    static RopeDrawState ropeDrawing_;
};

} // namespace Vinesnap::GameMain
