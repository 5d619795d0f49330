#include "core/game/objects/candy_in_ghost_bubble_animation.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"

#include <array>
#include <exception>
#include <memory>

namespace Vinesnap::GameMain {

using Framework::Core::SaturatingToInt;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;

namespace {

struct GhostBubbleLog {
    static constexpr Diagnostics::LogMessage<int> CloudMissing{
        "CloudMissing", 1, Diagnostics::LogLevel::Warning,
        "Ghost bubble cloud quad {Quad} could not be made; the bubble goes without it"};
};

struct CloudSpec {
    int quad;
    Vector offset;
    std::array<float, 3> scales;
    float step;
    // The wobble added to the cloud's place at each of the five keyframes.
    std::array<Vector, 5> wobble;
    bool turned;
};

constexpr Vector Up(1, 1);
constexpr Vector Still(0, 0);
constexpr Vector Down(-1, -1);

const std::array<CloudSpec, 5> Clouds = {{
    {6, Vector(85, 25), {0.8f, 0.78f, 0.76f}, 0.48f, {Up, Still, Down, Still, Up}, false},
    {5, Vector(65, 55), {0.93f, 0.965f, 1.0f}, 0.4f, {Up, Still, Down, Still, Up}, false},
    {5, Vector(-90, 15), {0.33f, 0.365f, 0.4f}, 0.43f, {Up, Still, Down, Still, Up}, false},
    {6,
     Vector(-75, 45),
     {0.6f, 0.565f, 0.53f},
     0.42f,
     {Vector(-1, 1), Still, Vector(1, -1), Still, Vector(-1, 1)},
     false},
    {2,
     Vector(-20, 75),
     {0.93f, 0.965f, 1.0f},
     0.47f,
     {Vector(1, -1), Still, Vector(-1, 1), Still, Vector(1, -1)},
     true},
}};

// The scale and the position run s0, s1, s2, s1, s0 with these transitions.
constexpr std::array<int, 5> Transitions = {KeyFrame::TransitionImmediate, KeyFrame::TransitionEaseIn,
                                            KeyFrame::TransitionEaseOut, KeyFrame::TransitionEaseIn,
                                            KeyFrame::TransitionEaseOut};
constexpr std::array<int, 5> ScaleIndex = {0, 1, 2, 1, 0};

std::unique_ptr<Timeline> Breathing(const CloudSpec& cloud, float x, float y) {
    auto timeline = std::make_unique<Timeline>(5, Timeline::LoopReplay);
    for (std::size_t k = 0; k < 5; ++k) {
        const float time = k == 0 ? 0.0f : cloud.step;
        const float s = cloud.scales[static_cast<std::size_t>(ScaleIndex[k])];
        timeline->AddKeyFrame(KeyFrame::MakeScale(s, s, Transitions[k], time));
        const float px = static_cast<float>(SaturatingToInt(x + cloud.wobble[k].x));
        const float py = static_cast<float>(SaturatingToInt(y + cloud.wobble[k].y));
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

void CandyInGhostBubbleAnimation::AddSupportingCloudsTimelines() {
    constexpr std::int8_t centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    for (std::size_t i = 0; i < Clouds.size(); ++i) {
        const CloudSpec& spec = Clouds[i];
        auto cloud = std::make_unique<Image>();
        try {
            Image::InitializeFromResource(cloud.get(), "obj_ghost", spec.quad);
        } catch (const std::exception&) {
            Diagnostics::Log::For("Game.GhostBubble").Write(GhostBubbleLog::CloudMissing, spec.quad);
            continue;
        }
        cloud->anchor = centre;
        cloud->parentAnchor = centre;
        cloud->x = x + spec.offset.x;
        cloud->y = y + spec.offset.y;
        cloud->AddTimelinewithID(Breathing(spec, cloud->x, cloud->y), 0);
        cloud->PlayTimeline(0);
        Image* kept = cloud.get();
        AddChild(std::move(cloud));
        if (i == 0) {
            cloudA = kept;
        } else if (i == 1) {
            cloudB = kept;
        } else if (i == 2) {
            cloudC = kept;
        }
    }
}

void CandyInGhostBubbleAnimation::Dispose(bool disposing) {
    if (disposing) {
        cloudA = nullptr;
        cloudB = nullptr;
        cloudC = nullptr;
        texture = nullptr;
    }
    Animation::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
