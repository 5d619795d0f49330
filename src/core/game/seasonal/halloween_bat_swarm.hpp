#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/image.hpp"

#include <array>
#include <memory>

namespace Vinesnap::GameMain {

// The swarm of bats that dives across an October three-star results screen in place of the
// confetti: three layers of bats (10, 30 and 30) started a little apart, each bat flying a
// wobbling curve for 3 s. The results overlay adds it to its effects container; it draws as a plain
// element tree. Random values come from the shared generator.
class HalloweenBatSwarm : public Framework::Visual::BaseElement {
public:
    // Value + Delta x U, U uniform in [0, 1).
    struct Range {
        float Value = 0;
        float Delta = 0;
        float Sample() const;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // A0 + A1 t + A2 t^2 + A3 sin(A4 t + A5).
    struct Curve {
        float A0 = 0, A1 = 0, A2 = 0, A3 = 0, A4 = 0, A5 = 0;
        float At(float t) const;
        // A copy whose value at t = 0 is the sampled A0.
        Curve StartingAtA0() const;
    };

    struct Formula {
        Range A0, A1, A2, A3, A4, A5;
        // Draws A0 to A5 in order.
        Curve Sample() const;
        friend bool operator==(const Formula&, const Formula&) = default;
    };

    struct LayerSpec {
        int Count = 0;
        Range Postpone; // seconds before the layer starts
        int Quad = 0;   // of "fx_halloween"
        float DiveSpeedSpread = 0;
        Formula Scale; // the bat's scale over its life
        friend bool operator==(const LayerSpec&, const LayerSpec&) = default;
    };

    static constexpr std::string_view Atlas = "fx_halloween";
    static constexpr float BatSeconds = 3;
    static const Formula SmallScale;
    static const Formula LargeScale;
    // In drawing order, the last on top.
    static const std::array<LayerSpec, 3> Layers;

    // One bat: its own clock and four curves.
    class Bat : public Framework::Visual::Image {
    public:
        // None (the miss logged once) when the atlas cannot be had.
        static std::unique_ptr<Bat> Create(const LayerSpec& layer);

        void Update(float dt) override;
        void Pose();

        float t = 0;
        Curve X, Y, Rotation, Scale;
    };

    // October, and the classic menu theme: the Fizzwork theme keeps its confetti.
    static bool get_ReplacesConfetti();

    HalloweenBatSwarm();

    void Update(float dt) override;

    BaseElement& LayerContainer(std::size_t layer) const { return *layers_[layer]; }
    float StartDelay(std::size_t layer) const { return startDelays_[layer]; }
    bool LayerStarted(std::size_t layer) const { return started_[layer]; }

private:
    std::array<BaseElement*, 3> layers_{};
    std::array<float, 3> startDelays_{};
    std::array<bool, 3> started_{};
    float clock_ = 0;
};

} // namespace Vinesnap::GameMain
