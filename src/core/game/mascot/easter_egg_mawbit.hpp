#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/seeded_random.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/visual/vector_fringe.hpp"
#include "core/framework/visual/vector_path.hpp"
#include "core/framework/visual/vector_path_mesh.hpp"
#include "core/game/mascot/easter_egg_mawbit_animation.hpp"

#include <array>
#include <vector>

namespace Vinesnap::GameMain {

// The mascot easter egg: tapping the classic mascot sometimes (chance 0.5) dims the screen and
// lets a giant drawing of its face rise, look left and right, squash and drop away. The scene
// triggers it, advances it at the start of every update (and stands still while it runs) and the
// game view draws it over the scene. It draws with its own vector art, meshed once.
class EasterEggMawbit {
public:
    static constexpr float TriggerChance = 0.5f;
    static constexpr float FlattenTolerance = 0.1f;
    // The design frame the face is placed in, fitted into the bounds it is drawn in.
    static constexpr float DesignWidth = 2560, DesignHeight = 1440;

    // The easter egg draws its trigger and its placement from its own generator.
    explicit EasterEggMawbit(Framework::Core::SeededRandom random);

    // Triggers with the chance; true when it did.
    bool TryTrigger();
    // Starts the animation at a new horizontal placement; the art is meshed at the first trigger.
    void Trigger();
    // Draws the dim and the face over the bounds (screen rectangle); nothing unless it runs.
    void Draw(const Framework::Core::Rectangle& bounds);

    EasterEggMawbitAnimation& Animation() { return animation_; }
    const EasterEggMawbitAnimation& Animation() const { return animation_; }
    // 0..1: where across the visible width the face rises.
    float HorizontalPlacement() const { return placement_; }
    // How many times the fringes were rebuilt: only when the drawn scale or alpha changes.
    int FringeRebuilds() const { return fringeRebuilds_; }

private:
    struct LayerMesh {
        Framework::Visual::VectorPolylines Flattened;
        Framework::Visual::VectorPathMesh Mesh;
        std::vector<Framework::Core::VertexPositionColor> Tinted;
        Framework::Visual::VectorFringe Fringe;
    };

    void EnsureMeshes();
    void DrawFace(const Framework::Core::Rectangle& bounds, const EasterEggMawbitFrame& frame);

    EasterEggMawbitAnimation animation_;
    std::vector<LayerMesh> layers_;
    std::array<Framework::Core::VertexPositionColor, 4> dim_{};
    Framework::Core::SeededRandom random_;
    float placement_ = 0;
    float lastFringeWidth_;
    float lastAlpha_;
    int fringeRebuilds_ = 0;
};

} // namespace Vinesnap::GameMain
