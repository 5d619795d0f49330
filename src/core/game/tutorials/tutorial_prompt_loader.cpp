#include "core/game/tutorials/tutorial_prompt_loader.hpp"

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"

#include <algorithm>
#include <memory>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

void TutorialPromptLoader::BuildEnvelope(Framework::Visual::BaseElement& element, const TutorialMotion* motion,
                                         float fadeIn, float hold, float fadeOut, std::optional<RGBAColor> color,
                                         int repeat) {
    const RGBAColor shown = color.value_or(RGBAColor(1.0f, 1.0f, 1.0f, 1.0f));
    const RGBAColor hidden(shown.r, shown.g, shown.b, 0.0f);
    const int passes = repeat == -1 ? 1 : repeat;
    const bool stay = hold == -1.0f;
    const int perPass = std::max(stay ? 2 : 4, motion != nullptr ? motion->KeyFrameCount() : 0);
    auto timeline =
        std::make_unique<Timeline>(passes * perPass, repeat == -1 ? Timeline::LoopReplay : Timeline::LoopNone);
    timeline->loopsLeft = -1;
    for (int pass = 0; pass < passes; ++pass) {
        timeline->AddKeyFrame(KeyFrame::MakeColor(hidden, KeyFrame::TransitionLinear, 0.0f));
        timeline->AddKeyFrame(KeyFrame::MakeColor(shown, KeyFrame::TransitionLinear, fadeIn));
        if (!stay) {
            timeline->AddKeyFrame(KeyFrame::MakeColor(shown, KeyFrame::TransitionLinear, hold));
            timeline->AddKeyFrame(KeyFrame::MakeColor(hidden, KeyFrame::TransitionLinear, fadeOut));
        }
        if (motion != nullptr) {
            motion->AddKeyFrames(*timeline, element);
        }
    }
    element.AddTimelinewithID(std::move(timeline), 0);
}

} // namespace Vinesnap::GameMain
