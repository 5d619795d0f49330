#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/image.hpp"

#include <array>
#include <memory>
#include <string_view>

namespace Vinesnap::GameMain {

// The atlas of the clouds.
inline constexpr std::string_view GhostCloudResource = "obj_ghost";

// One small cloud of "obj_ghost" that breathes and wobbles about its place forever: its scale runs
// a, b, c, b, a and its place start + d, start, start - d, start, start + d, a step apart, over and
// over. The ghost's forms and the ghost bubble round a candy wear them.
struct GhostCloudSpec {
    int quad = 0;
    // From the centre of the element that wears the cloud.
    Framework::Core::Vector offset;
    std::array<float, 3> scales{};
    // Seconds between keyframes.
    float step = 0.0f;
    Framework::Core::Vector wobble;
    // Held at 350 degrees.
    bool turned = false;
};

// The five clouds about a ghost's bubble, on the bubble in the level and round a candy alike.
extern const std::array<GhostCloudSpec, 5> GhostBubbleClouds;

// The five bubble clouds added to the bubble as children, in order, at origin + their offsets;
// the ones that could not be made are none.
std::array<Framework::Visual::Image*, 5> AddGhostBubbleClouds(Framework::Visual::BaseElement& bubble,
                                                              const Framework::Core::Vector& origin);

// The cloud centred on its parent's centre at origin + the cloud's offset, its timeline 0 playing;
// none (logged under the category) without the atlas.
std::unique_ptr<Framework::Visual::Image>
MakeGhostCloud(const GhostCloudSpec& spec, const Framework::Core::Vector& origin, std::string_view logCategory);

} // namespace Vinesnap::GameMain
