#pragma once

#include "core/framework/core/seeded_random.hpp"
#include "core/framework/visual/base_element.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class Texture2D;
}

namespace Vinesnap::GameMain {

// Snow falling over a screen in December and January: every menu screen attaches one to its view
// and the game view adds one above its results overlay. Built in any other month it is neither
// drawn nor updated. Up to 80 flakes fall, sway and flicker, recycled in place when they leave the
// screen; the snow fades in over 0.6 s. The overlay keeps the size the visible bounds had when it
// was made.
class SnowfallOverlay : public Framework::Visual::BaseElement {
public:
    struct Snowflake {
        int quad = 0; // of "snowflakes"
        float scale = 1;
        float fallSpeed = 0;  // units per second, downwards
        float driftSpeed = 0; // units per second, sideways
        float swayAmplitude = 0;
        float swayFrequency = 0; // radians per second
        float swayPhase = 0;
        float baseAlpha = 1;
        float flickerAmplitude = 0;
        float flickerPhase = 0;
        float flickerSpeed = 0; // radians per second
        float x = 0;            // 0 at the overlay's left edge
        float y = 0;            // 0 at its top edge, growing downwards
    };

    static constexpr std::string_view Atlas = "snowflakes";

    SnowfallOverlay();

    // Begins the snowfall once; nothing when it runs already or the flake texture failed.
    void Start();
    void Update(float dt) override;
    // Leaves blending as it found it.
    void Draw() override;

    // A full 2560 x 1440 design screen holds 80 flakes; other sizes in proportion (nearest, ties to
    // even), never fewer than 30 nor more than 80.
    static int ComputeSnowflakeCount(float width, float height);

    const std::vector<Snowflake>& Snowflakes() const { return flakes_; }
    bool get_IsRunning() const { return running_; }
    float get_FadeAlpha() const { return fadeAlpha_; }

    // The flakes' generator is one per process, started from entropy; tests restart it here.
    static void SeedRandomForTesting(std::uint64_t seed);

private:
    bool EnsureTexture();
    void PrepareSnowflakes();
    Snowflake CreateSnowflake(bool spread);
    void UpdateSnowflakes(float dt);
    void UpdateFade(float dt);

    static Framework::Core::SeededRandom& Generator();
    static double NextUnit();
    static float RandomRange(float a, float b);

    std::vector<Snowflake> flakes_;
    Framework::Visual::Texture2D* texture_ = nullptr; // the resource manager's
    float fadeTimer_ = 0;
    float fadeAlpha_ = 0;
    bool running_ = false;
    bool textureFailed_ = false;
};

} // namespace Vinesnap::GameMain
