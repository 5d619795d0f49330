/*
 * Picks the stripe colours of a rope from a fixed table of skins and adapts them to fade, stretch
 * and highlight. An index is normalized before the lookup, so it stays inside the table.
 * Highlighting takes precedence over the red of an overstretched rope.
 */
#include "core/game/objects/rope_colors.hpp"

#include <array>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;

namespace {

constexpr std::array<RopeColors, RopeColorHelper::SkinCount> Skins = {{
    {{0.475f, 0.305f, 0.185f, 1.0f}, {0.6755556f, 0.44f, 0.2755556f, 1.0f}},
    {{0.624f, 0.294f, 0.114f, 1.0f}, {1.0f, 0.627f, 0.463f, 1.0f}},
    {{0.404f, 0.612f, 0.635f, 1.0f}, {0.773f, 0.898f, 0.902f, 1.0f}},
    {{0.757f, 0.533f, 0.0f, 1.0f}, {0.98f, 0.843f, 0.2f, 1.0f}},
    {{0.98f, 0.243f, 0.243f, 1.0f}, {0.282f, 0.525f, 0.153f, 1.0f}},
    {{0.176f, 0.318f, 0.659f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {{0.631f, 0.957f, 1.0f, 1.0f}, {0.996f, 0.631f, 0.953f, 1.0f}},
    {{1.0f, 0.329f, 0.318f, 1.0f}, {1.0f, 0.992f, 0.941f, 1.0f}},
    {{1.0f, 0.831f, 0.404f, 1.0f}, {0.251f, 0.239f, 0.278f, 1.0f}},
}};

// The colour's red, green and blue times k, then times alpha; the alpha becomes alpha.
RGBAColor Scaled(const RGBAColor& c, float k, float alpha) {
    // Multiplying by alpha here gives premultiplied colours, which the rope's One /
    // OneMinusSrcAlpha blending expects.
    return RGBAColor(c.r * k * alpha, c.g * k * alpha, c.b * k * alpha, alpha);
}

RGBAColor Brighter(const RGBAColor& c) {
    return RGBAColor(c.r * 3.0f, c.g * 3.0f, c.b * 3.0f, c.a);
}

} // namespace

RopeColors RopeColorHelper::GetRopeColors(int skin) {
    return Skins[static_cast<std::size_t>(NormalizeSkin(skin))];
}

RopeDrawColors RopeColorHelper::GetDrawColors(int skin, float alpha, bool highlighted, float stretch, float rest,
                                              float allowance) {
    skin = NormalizeSkin(skin);
    const bool overstretched = stretch > rest + allowance;
    const RopeColors own = GetRopeColors(skin);
    // An overstretched rope of another skin takes the brown colours at its far end, while its
    // start keeps its own colours, dimmed to 0.4 and 0.45.
    const RopeColors end = overstretched && skin != 0 ? GetRopeColors(0) : own;
    const bool dark = skin == 0 || overstretched;
    const float kA = dark ? 0.4f : 1.0f;
    const float kB = dark ? 0.45f : 1.0f;

    RopeDrawColors colors;
    colors.endA = Scaled(end.c1, 1.0f, alpha);
    colors.endB = Scaled(end.c2, 1.0f, alpha);
    colors.startA = Scaled(own.c1, kA, alpha);
    colors.startB = Scaled(own.c2, kB, alpha);
    if (highlighted) {
        colors.endA = Brighter(colors.endA);
        colors.endB = Brighter(colors.endB);
        colors.startA = Brighter(colors.startA);
        colors.startB = Brighter(colors.startB);
    } else if (overstretched) {
        // The red grows with the stretch: at rest 30 and stretch 45 it is 45 / 30 * 2 = 3 times
        // the dimmed start red. Green and blue stay, and rest must not be zero.
        const float red = (stretch / rest) * 2.0f;
        colors.startA.r *= red;
        colors.startB.r *= red;
    }
    return colors;
}

} // namespace Vinesnap::GameMain
