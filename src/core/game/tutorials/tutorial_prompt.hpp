#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/game/tutorials/tutorial_trigger.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

enum class TutorialPromptState : std::int32_t {
    Armed = 0,     // waiting for its event
    Delaying = 1,  // triggered, waiting out its delay
    Playing = 2,   // its timeline runs (for good with an endless repeat or a stay)
    Done = 3,      // its timeline ended; transparent again
    Cancelled = 4, // a prompt of its group started first
};

// The member name ("Armed", "Delaying", ...).
std::string_view TutorialPromptStateName(TutorialPromptState state);

// One tutorial prompt of a level: its visual (owned) with the timeline the loader built as
// timeline TimelineId, when it starts, and its progress. A prompt plays at most once per level:
// it never returns to Armed. Times are seconds.
class TutorialPrompt {
public:
    // Throws ArgumentError naming "visual" without one.
    TutorialPrompt(std::unique_ptr<Framework::Visual::BaseElement> visual, TutorialTrigger trigger,
                   std::optional<std::string> group, float delay, float fadeIn, float hold, float fadeOut, bool isText,
                   int timelineId, float opacity, std::optional<Framework::Core::RGBAColor> color, float sizeScale,
                   float lineHeightScale);
    ~TutorialPrompt();
    TutorialPrompt(const TutorialPrompt&) = delete;
    TutorialPrompt& operator=(const TutorialPrompt&) = delete;

    // From Armed only (otherwise false and nothing changes): Delaying while a delay remains,
    // else playing at once. True when the prompt started.
    bool BeginDelayOrPlay();
    // Delaying only: spends the delay; playback begins once it runs out. Answers the part of dt
    // left after the delay.
    float AdvanceDelay(float dt);
    // Playing only: the visual's update (its timeline and classic mover); Done once the timeline
    // has stopped, unless the prompt stays.
    void AdvancePlayback(float dt);
    // Playing only.
    void MarkDone();
    // Armed or Delaying become Cancelled; nothing else changes.
    void Cancel();
    // Playing, with the visual's timeline started from 0 (its time-0 values applied at once).
    void BeginPlayback();

    Framework::Visual::BaseElement& Visual() const { return *visual_; }
    TutorialPromptState State() const { return state_; }
    float RemainingDelay() const { return remainingDelay_; }

    const TutorialTrigger Trigger; // area in design units
    const std::optional<std::string> Group;
    const float Delay;
    const float FadeIn;
    const float Hold; // -1: stays once faded in
    const float FadeOut;
    const bool IsText;
    const int TimelineId;
    const float Opacity;
    const std::optional<Framework::Core::RGBAColor> Color;
    const float SizeScale;
    const float LineHeightScale;

private:
    std::unique_ptr<Framework::Visual::BaseElement> visual_;
    float remainingDelay_;
    TutorialPromptState state_ = TutorialPromptState::Armed;
};

} // namespace Vinesnap::GameMain
