#pragma once

#include "core/framework/core/vector.hpp"

#include <variant>
#include <vector>

namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// The level file gives the hook its rope.
struct PreAttachedSource {};

// The hook makes a rope to the first candy that comes within its reach, once; its dashed reach
// circle then fades out.
class AutoRadiusSource {
public:
    // A reach the level may ask for without the circle's points filling memory.
    static constexpr float MaxRadius = 10000.0f;
    // Seconds of fade after attaching: 1 / 1.5.
    static constexpr float CircleFadeSpeed = 1.5f;

    // A radius that is not a number, or beyond MaxRadius, is brought into range with a warning.
    AutoRadiusSource(float reach, const Framework::Core::Vector& centre);

    // Beyond the radius a candy is caught: 42 classic, 45 mobile.
    static float ReachAllowance();

    bool CanAttach() const { return radius != -1.0f; }
    bool ShouldDrawCircle() const { return radius != -1.0f || fading; }
    // Within radius + the reach allowance.
    bool InRange(const Framework::Core::Vector& a, const Framework::Core::Vector& b) const;
    // Length of the rope made when a candy comes in reach.
    float AttachRopeLength() const { return radius + ReachAllowance(); }
    // Starts the fade that spends the source.
    void MarkAttached() { fading = true; }
    void Update(float dt);
    void OnAnchorMoved(const Framework::Core::Vector& centre);

    // -1 once spent.
    float radius = -1.0f;
    float circleAlpha = 1.0f;
    // x, y pairs of the circle's points.
    std::vector<float> circlePoints;
    int pointCount = 0;
    bool fading = false;
    Framework::Core::Vector center;

private:
    void CalcPoints();
};

// The player fires the hook's rope at the candy.
class GunSource {
public:
    // The rope of a gun at gun fired at candy: it reaches the candy where it is, and is never
    // shorter than one link.
    static float RopeLengthFor(const Framework::Core::Vector& gun, const Framework::Core::Vector& candy);
    // Degrees of the direction from candy to gun.
    static float AimAngle(const Framework::Core::Vector& gun, const Framework::Core::Vector& candy);

    void Fire(const Framework::Core::Vector& gun, const Framework::Core::Vector& candy, float candyAngle);
    // Turns the barrel towards the candy until fired.
    void TrackAim(const Framework::Core::Vector& gun, const Framework::Core::Vector& candy);
    // After firing the cup rides on the candy, turning with it.
    void TrackFiredCup(const Framework::Core::Vector& candy, float candyAngle);
    void SetDisabled(bool disabled);
    // The cup falls off (a rope the player snipped) or drops away (a rope released with its candy).
    void OnRopeCut(bool released);

    // Elements made by the hook; the hook owns them.
    Framework::Visual::Image* baseImage = nullptr;
    Framework::Visual::Image* barrelImage = nullptr;
    Framework::Visual::Image* frontImage = nullptr;
    Framework::Visual::Animation* cup = nullptr;
    float launchAngle = 0.0f;
    float referenceAngle = 0.0f;
    float cupAngle = 0.0f;
    bool fired = false;
};

// How a hook gets its rope. The scene tells the kinds apart by the alternative held.
using RopeSource = std::variant<PreAttachedSource, AutoRadiusSource, GunSource>;

} // namespace Vinesnap::GameMain
