/*
 * Places a hook with three breathing clouds as children and draws the whole of it in one pass. The
 * order in Draw sets the layers, and blending, texturing and colour are switched between the steps
 * because pictures, circle and rope need different settings. The rope and its source are read
 * afresh at each draw.
 */
#include "core/game/objects/ghost_grab.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/ghost_cloud.hpp"

#include <array>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Platform::BlendingFactor;

namespace {

// The first and third clouds wobble with x -1, so they start on the opposite side from the second.
const std::array<GhostCloudSpec, 3> HookClouds = {{
    {5, Vector(-60, 2), {0.43f, 0.465f, 0.5f}, 0.65f, Vector(-1, 1), false},
    {4, Vector(58, 18), {0.9f, 0.8f, 0.7f}, 0.45f, Vector(1, 1), false},
    {2, Vector(-15, 45), {1.1f, 1.0f, 0.9f}, 0.5f, Vector(-1, 1), false},
}};

} // namespace

GhostGrab::GhostGrab() = default;

GhostGrab::~GhostGrab() = default;

GhostGrab* GhostGrab::InitWithPosition(float px, float py) {
    x = px;
    y = py;
    for (const GhostCloudSpec& spec : HookClouds) {
        if (auto cloud = MakeGhostCloud(spec, Vector(0.0f, 0.0f), "Game.GhostHook")) {
            AddChild(std::move(cloud));
        }
    }
    return this;
}

// Empty because Draw already paints the back picture; drawing it here too would show it twice.
void GhostGrab::DrawBack() {}

void GhostGrab::Draw() {
    if (!visible) {
        return;
    }
    PreDraw();
    if (backImage != nullptr) {
        // The back and front pictures are given the hook's colour by hand before each draw, so
        // they fade along with it.
        backImage->color = color;
        Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
        backImage->Draw();
        Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    }

    Renderer::Disable(Renderer::StateTexturing);
    if (AutoRadiusSource* reach = AutoRadius(); reach != nullptr && reach->ShouldDrawCircle()) {
        const RGBAColor tint = packColor.value_or(DefaultCircleColor);
        // The circle's own alpha is multiplied by the hook's: 0.5 on a half-faded hook gives 0.25.
        // The tint's alpha is not used.
        DrawGrabCircle(RGBAColor(tint.r, tint.g, tint.b, reach->circleAlpha * color.a));
    }
    // Back to white, so the circle's tint does not colour what is drawn next.
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateTexturing);

    Renderer::Disable(Renderer::StateTexturing);
    if (Bungee* rope = Rope()) {
        rope->Draw();
    }
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateTexturing);

    // Premultiplied from here on, as the scene draws everything after the hooks.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    if (frontImage != nullptr) {
        frontImage->color = color;
        frontImage->Draw();
    }
    PostDraw();
}

} // namespace Vinesnap::GameMain
