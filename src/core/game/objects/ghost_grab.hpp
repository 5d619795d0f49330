#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/game/objects/hook.hpp"

#include <optional>

namespace Vinesnap::GameMain {

// The hook form of a ghost: a hook with three clouds, drawn whole in front of the ropes (the scene
// does not draw its back). Its reach circle takes the pack's ghost-hook colour.
class GhostGrab : public Grab {
public:
    // The reach circle's colour when the pack names none.
    static constexpr Framework::Core::RGBAColor DefaultCircleColor{0.2f, 0.5f, 0.9f, 1.0f};

    GhostGrab();
    ~GhostGrab() override;
    using FrameworkTypes::Dispose;

    // Placed at the point with its clouds; the ghost then gives it its rope source and pictures.
    GhostGrab* InitWithPosition(float x, float y);
    void DrawBack() override;
    // The back picture, the reach circle fading with the hook, the rope, the front picture, the
    // clouds.
    void Draw() override;

    LevelObjectKind Kind() const override { return LevelObjectKind::GhostHook; }

    // The current pack's ghost-hook colour (red, green and blue are used); none for the default.
    std::optional<Framework::Core::RGBAColor> packColor;
};

} // namespace Vinesnap::GameMain
