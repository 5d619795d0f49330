/*
 * Turns rows of cloud numbers into small pictures that loop a breathing and wobbling motion.
 * MakeGhostCloud loads one picture, places it and starts the timeline that Breathing builds from
 * the same row. AddGhostBubbleClouds does this for the five rows of the bubble's table and hands
 * each cloud to the bubble, which then owns it.
 */
#include "core/game/objects/ghost_cloud.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_pictures.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::SaturatingToInt;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

// The order matters: GhostBubble keeps the clouds at indices 0, 1 and 2 by position.
const std::array<GhostCloudSpec, 5> GhostBubbleClouds = {{
    {6, Vector(85, 25), {0.8f, 0.78f, 0.76f}, 0.48f, Vector(1, 1), false},
    {5, Vector(65, 55), {0.93f, 0.965f, 1.0f}, 0.4f, Vector(1, 1), false},
    {5, Vector(-90, 15), {0.33f, 0.365f, 0.4f}, 0.43f, Vector(1, 1), false},
    {6, Vector(-75, 45), {0.6f, 0.565f, 0.53f}, 0.42f, Vector(-1, 1), false},
    {2, Vector(-20, 75), {0.93f, 0.965f, 1.0f}, 0.47f, Vector(1, -1), true},
}};

namespace {

// The scale and the place run through these five keyframes.
constexpr std::array<int, 5> Transitions = {KeyFrame::TransitionImmediate, KeyFrame::TransitionEaseIn,
                                            KeyFrame::TransitionEaseOut, KeyFrame::TransitionEaseIn,
                                            KeyFrame::TransitionEaseOut};
// Picks a, b, c, b, a from a row's scales. The first row gives 0.8, 0.78, 0.76, 0.78, 0.8; ending
// where it began lets the loop restart without a jump.
constexpr std::array<int, 5> ScaleIndex = {0, 1, 2, 1, 0};
constexpr std::array<float, 5> WobbleSign = {1.0f, 0.0f, -1.0f, 0.0f, 1.0f};

// The x and y are the cloud's resting place, and the keyframes hold full places, not shifts from
// it. With x 85 and wobble 1 they are 86, 85, 84, 85, 86; at a step of 0.48 s, one loop lasts four
// steps, 1.92 s.
std::unique_ptr<Timeline> Breathing(const GhostCloudSpec& cloud, float x, float y) {
    auto timeline = std::make_unique<Timeline>(5, Timeline::LoopReplay);
    for (std::size_t k = 0; k < 5; ++k) {
        const float time = k == 0 ? 0.0f : cloud.step;
        const float s = cloud.scales[static_cast<std::size_t>(ScaleIndex[k])];
        timeline->AddKeyFrame(KeyFrame::MakeScale(s, s, Transitions[k], time));
        // Keyframe places are whole units.
        const float px = static_cast<float>(SaturatingToInt(x + WobbleSign[k] * cloud.wobble.x));
        const float py = static_cast<float>(SaturatingToInt(y + WobbleSign[k] * cloud.wobble.y));
        timeline->AddKeyFrame(KeyFrame::MakePos(px, py, Transitions[k], time));
    }
    if (cloud.turned) {
        for (int k = 0; k < 3; ++k) {
            timeline->AddKeyFrame(KeyFrame::MakeRotation(350.0f, KeyFrame::TransitionImmediate, 0.0f));
        }
    }
    return timeline;
}

} // namespace

std::unique_ptr<Image> MakeGhostCloud(const GhostCloudSpec& spec, const Vector& origin, std::string_view logCategory) {
    std::unique_ptr<Image> cloud = MakeObjectPicture<Image>(logCategory, GhostCloudResource, spec.quad);
    if (cloud == nullptr) {
        return nullptr;
    }
    // The place must be set before Breathing is called, as its keyframes are computed from the
    // cloud's x and y.
    CentreOnParent(*cloud);
    cloud->x = origin.x + spec.offset.x;
    cloud->y = origin.y + spec.offset.y;
    cloud->AddTimelinewithID(Breathing(spec, cloud->x, cloud->y), 0);
    cloud->PlayTimeline(0);
    return cloud;
}

std::array<Image*, 5> AddGhostBubbleClouds(Framework::Visual::BaseElement& bubble, const Vector& origin) {
    std::array<Image*, 5> clouds{};
    for (std::size_t i = 0; i < GhostBubbleClouds.size(); ++i) {
        if (std::unique_ptr<Image> cloud = MakeGhostCloud(GhostBubbleClouds[i], origin, "Game.GhostBubble")) {
            // The pointer is taken before the move empties the owner. A failed cloud leaves null
            // at its own index, so the later ones do not shift.
            clouds[i] = cloud.get();
            bubble.AddChild(std::move(cloud));
        }
    }
    return clouds;
}

} // namespace Vinesnap::GameMain
