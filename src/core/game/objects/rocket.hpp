#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/visual/element_link.hpp"
#include "core/framework/visual/rotatable_scalable_multi_particles.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/objects/object_services.hpp"

#include <memory>
#include <string_view>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}
namespace Vinesnap::Framework::Visual {
class Animation;
class AnimationsPool;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class Rocket;

// The scene's side of a rocket: it hears that a spent rocket's burn-out has ended.
class IRocketDelegate {
public:
    virtual ~IRocketDelegate() = default;
    virtual void Exhausted(Rocket& rocket) = 0;
};

// Sparks out of a flying rocket's nozzle, each the size of its quad, shrinking or growing to the
// end size over its life.
class RocketSparks : public Framework::Visual::RotatableScalableMultiParticles {
public:
    // The endless emitter along the rocket's rotation (degrees) on an image of the rocket's atlas;
    // the system keeps the image.
    RocketSparks* InitWithTotalParticlesAngleandImageGrid(int count, float rocketAngle,
                                                          std::unique_ptr<Framework::Visual::Image> image);
    void InitParticle(Framework::Visual::Particle& particle) override;

protected:
    virtual void ApplyEmitterValues(float rocketAngle);
    // The quad a new particle shows: one of the four sparks.
    virtual int ParticleQuad() const;
};

// Puffs of smoke behind the sparks: wider, shorter-lived, growing.
class RocketClouds : public RocketSparks {
protected:
    void ApplyEmitterValues(float rocketAngle) override;
    int ParticleQuad() const override;
};

// A rocket that waits at its place, possibly moving along a path, until a candy touches its catch
// box; it then reels the candy in and pushes it along its nose until its burn time runs out. While
// idle a rotatable rocket turns under the player's touch: a tap turns it by 45 degrees, a drag
// turns it freely and snaps it to a multiple of 45. The scene owns the rockets, binds them to
// candies and applies their thrust; the rocket's emitters belong to the scene's particle layer, and
// the rocket only looks at them until it burns out.
class Rocket : public Framework::Helpers::GameObject, public Framework::Visual::ITimelineDelegate {
public:
    static constexpr int StateIdle = 0;
    static constexpr int StateReeling = 1;
    static constexpr int StateFlying = 2;
    static constexpr int StateSpent = 3;

    // A tap's quarter-of-a-half turn, the snap after a drag, the burn-out.
    static constexpr int TurnTimeline = 0;
    static constexpr int SnapTimeline = 1;
    static constexpr int BurnOutTimeline = 2;
    static constexpr int FlameTimeline = 0;

    // "obj_rocket".
    static constexpr int RingQuad = 0;
    static constexpr int FirstFlameQuad = 1;
    static constexpr int LastFlameQuad = 4;
    static constexpr int CloudQuad = 5;
    static constexpr int FirstSparkQuad = 6;
    static constexpr int LastSparkQuad = 9;
    static constexpr int BodyQuad = 10;

    static constexpr float TurnStep = 45.0f;
    // A touch within this of where it went down is a tap; a rotatable rocket takes touches this close.
    static constexpr float TapDistance = 10.0f;
    static constexpr float TouchRadius = 90.0f;
    static constexpr int SparksCapacity = 40;
    static constexpr int CloudsCapacity = 20;
    // The thrust multiplier on a taut rope when the level gives none.
    static constexpr float DefaultImpulseFactor = 0.6f;
    // Burn time that is never counted down.
    static constexpr float Unlimited = -1.0f;

    Rocket();
    ~Rocket() override;
    using FrameworkTypes::Dispose;

    // An idle rocket of the level: its body at the model's scale with the model's catch box as its
    // box, turned to the level angle less 180 (its nose points along -x), its point on it. An
    // impulse factor of 0 means the default. None (logged) without its atlas.
    static std::unique_ptr<Rocket> Create(float x, float y, float levelAngle, float impulse, float impulseFactor,
                                          float burnTime, bool rotatable);

    // The timelines, the point and the flame.
    Framework::Visual::Image* InitWithTexture(Framework::Visual::Texture2D* tex) override;
    // The flame (unless hidden) under the body.
    void Draw() override;
    // Timelines and path, the point, then the flame and the emitters follow.
    void Update(float dt) override;
    // While time is frozen only the path goes on (a spent rocket still burns out).
    void Update(float dt, bool hold) override;
    // The path of the element's "path" attribute at its "moveSpeed" as given (a rocket's paths are not
    // scaled like other objects'); none without a path.
    Framework::Helpers::Mover* ParseMover(const pugi::xml_node& element) override;

    // With a path the point follows the rocket, without one the rocket follows its point.
    void SyncPointToMover();
    // The flame and the emitters at the nozzle, the emitters as fast as the rocket moves.
    void SyncExhaustToRocket();
    // How far behind the centre the exhaust leaves.
    float GetExhaustOffset() const;
    // Half the length of the body picture, measured once per level.
    static float GetRocketQuadHalfLength();
    // The axis ends and the rotation in radians.
    void UpdateRotation();
    // Degrees from start to end as seen from the centre; not wrapped.
    static float GetRotateAngleForStartEndCenter(const Framework::Core::Vector& start,
                                                 const Framework::Core::Vector& end,
                                                 const Framework::Core::Vector& centre);

    // A touch going down within 90 of an idle rotatable rocket without a pending touch is taken.
    bool TryTakeTouch(float touchX, float touchY, int index);
    // A move of the taken touch: once it left the first 10 units it turns the rocket.
    void HandleRotate(const Framework::Core::Vector& touch);
    // Snaps to the nearest multiple of 45, halfway going to the even multiplier.
    void HandleRotateFinal();
    // The taken touch ends: a drag snaps, a tap finishes a turn in progress and turns by 45 more.
    void ReleaseTouch();

    // The flame burns.
    void StartAnimation();
    // The burn-out; the flame goes out, the emitters stop and are forgotten, the sounds stop.
    void StopAnimation();
    // Hides the flame and the emitters (time frozen): hidden emitters drop every live particle.
    void SetExhaustHidden(bool hidden);
    // A bound rocket lights: its sounds, its two emitters in the scene's particle layer (which lets
    // them go when they finish) and the flame.
    void Ignite(Framework::Visual::AnimationsPool& particleLayer);
    // The rocket is spent and burns out; once.
    void Spend();
    // Counts the burn time down; true on the step it runs out (never for an unlimited or a zero time).
    bool AdvanceBurnTime(float dt);
    // The push along the nose, stronger under the mobile models, weakened on a taut rope.
    Framework::Core::Vector Thrust(bool ropeAligned) const;
    // Time freezes: the flight's loop stops. Time runs again: a bound rocket's loop starts anew.
    void PauseFlySound();
    void ResumeFlySound();

    RocketSparks* Sparks() const;
    RocketClouds* Clouds() const;
    bool IsBound() const { return state == StateReeling || state == StateFlying; }

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    float angleRadians = 0.0f;
    std::unique_ptr<Framework::Physics::ConstrainedPoint> point;
    // A child of the flame holder.
    Framework::Visual::Animation* flame = nullptr;
    // Drawn by the rocket, turned with it.
    std::unique_ptr<Framework::Visual::BaseElement> flameHolder;
    LoopedSound flySound;
    TrackedSound startSound;
    IRocketDelegate* delegate = nullptr;
    // Seconds of thrust left; Unlimited and 0 never run out.
    float burnTime = Unlimited;
    float impulse = 0.0f;
    float impulseFactor = DefaultImpulseFactor;
    // Degrees: the candy's turn when the rocket bound, and the rocket's (a tap while idle adds 45).
    float candyAngleAtBind = 0.0f;
    float baseAngle = 0.0f;
    int touchIndex = -1;
    // Degrees, 0 to 360: the turn the scene adds while it aligns the rocket to a rope.
    float angleOffset = 0.0f;
    bool exhaustHidden = false;
    bool isRotatable = false;
    bool isRotating = false;
    Framework::Core::Vector lastTouch;
    Framework::Core::Vector startTouch;
    Framework::Core::Vector axisStart;
    Framework::Core::Vector axisEnd;

protected:
    void Dispose(bool disposing) override;

private:
    // In the particle layer, which may let them go first.
    Framework::Visual::ElementLink sparks_;
    Framework::Visual::ElementLink clouds_;
};

class RocketBind {
public:
    RocketBind() = delete;
    static bool ShouldBind(bool isIdle, bool isAllowed, bool inLantern, bool touches) {
        return isIdle && isAllowed && !inLantern && touches;
    }
};

class RocketBindPath {
public:
    RocketBindPath() = delete;
    // A candy held by a hand or carried by a mouse flies at once instead of being reeled in.
    static bool UsesDirectFlyPath(bool heldByHand, bool carriedByMouse) { return heldByHand || carriedByMouse; }
};

} // namespace Vinesnap::GameMain
