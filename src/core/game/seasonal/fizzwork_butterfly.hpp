#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/seeded_random.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

// Exactly one is current.
enum class FlightMode {
    Normal = 1,     // wandering inside the flight area
    Transition = 2, // straight flight to a point inside the flight area
    Landing = 4,    // flight to the landing point
    Landed = 8,     // sitting on the landing point
    FlyingAway = 16 // final: leaves the screen and removes itself
};

// The butterfly of the Fizzwork pack screen: it flutters over the page shown while its pack is
// locked, crosses to a new page when the player scrolls, lands beside its pack and flies away when
// the pack unlocks. The pack screen decides where it lands, which page is shown and when its mode
// changes. A body and two wings of "menu_pack_selection_fzw", the wings turned in 3-D about
// tilted axes; speeds are per 1/60 s frame, scaled by the butterfly's scale.
class FizzworkButterfly : public Framework::Visual::BaseElement {
public:
    static constexpr std::string_view Atlas = "menu_pack_selection_fzw";
    static constexpr int BodyQuad = 18; // heading along +x
    static constexpr int FirstWingQuad = 19;
    static constexpr int SecondWingQuad = 20;

    // Its own generator starts from entropy, so every run differs; tests give a seed.
    explicit FizzworkButterfly(float scale);
    FizzworkButterfly(float scale, std::uint64_t seed);
    ~FizzworkButterfly() override;

    // The flight area becomes the page starting at `left`: 5/6 of the screen wide and 0.7 of it
    // high. A butterfly wandering outside it sets off towards it.
    void SetViewRect(float left);
    // Ignored for the current mode and once flying away. Landing slows the wings tenfold; leaving
    // the landing point speeds them up again.
    void SetFlyingMode(FlightMode mode);
    FlightMode get_FlyingMode() const { return mode_; }

    void Update(float seconds) override;
    // A touch inside its scaled box calls Tapped and is taken; refused while flying away.
    bool OnTouchDownXY(float touchX, float touchY) override;
    void Draw() override;

    // Set by the owner.
    float ScreenWidth = 2560;
    float ScreenHeight = 1440;
    Framework::Core::Vector LandingPoint;
    float ViewLeft = 0; // left edge of the page that counts as on screen
    std::function<void()> Tapped;
    // Called once, after it has removed itself from its parent at the end of flying away.
    std::function<void()> Removed;

    // The wing flap: angle in degrees between 10 and 80, changing by speed x 100 a second.
    float flapRate = 5;
    float wingAngle = 0;
    float wingSpeed = 0;
    float wingPause = 0; // seconds the wings stay still (landed only)

    const Framework::Core::Rectangle& get_FlightArea() const { return area_; }
    Framework::Core::Vector get_Direction() const { return direction_; }
    float get_Scale() const { return scale_; }
    // On the page shown or next to it.
    bool IsOnScreenOrAdjacent() const;

private:
    void Build();
    void Flap(float t);
    void NormalFlight(float t, float frames);
    void TransitionFlight(float t, float frames);
    void LandingFlight(float frames);
    void AwayFlight(float frames);
    void Move(float distance);
    void TurnToHeading();
    bool InsideFlightArea() const;
    float BaseStep(float frames) const { return scale_ * 11.25f * frames; }
    // a + k (b - a) / 100, k uniform in 0..99.
    float RandomBetween(float a, float b);
    // k / 256, k uniform in 0..255.
    float PositiveRandom();

    float scale_;
    Framework::Core::SeededRandom random_;
    Framework::Visual::Image* body_ = nullptr;
    Framework::Visual::Image* firstWing_ = nullptr;
    Framework::Visual::Image* secondWing_ = nullptr;
    FlightMode mode_ = FlightMode::Transition;
    float timeOutside_ = 0;
    float timeInside_ = 0;
    int updatesSinceTarget_ = 0;
    bool viewChanged_ = false;
    bool hasTarget_ = false;
    bool gone_ = false;
    Framework::Core::Vector direction_{-1, 0};
    Framework::Core::Rectangle area_;
};

} // namespace Vinesnap::GameMain
