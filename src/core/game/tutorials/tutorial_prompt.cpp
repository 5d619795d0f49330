/*
 * Carries one prompt through its life: BeginDelayOrPlay leaves Armed, AdvanceDelay counts down,
 * AdvancePlayback runs the visual and MarkDone ends it. The advance calls and MarkDone throw in a
 * wrong state, while BeginDelayOrPlay and Cancel simply do nothing there.
 */
#include "core/game/tutorials/tutorial_prompt.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace Vinesnap::GameMain {

using Framework::Core::ArgumentError;
using Framework::Core::InvalidOperationError;

namespace {

[[noreturn]] void WrongState(std::string_view action, TutorialPromptState state) {
    throw InvalidOperationError(std::string(action) + std::string(TutorialPromptStateName(state)) + ".");
}

} // namespace

std::string_view TutorialPromptStateName(TutorialPromptState state) {
    constexpr std::array<std::string_view, 5> Names = {"Armed", "Delaying", "Playing", "Done", "Cancelled"};
    const auto index = static_cast<std::size_t>(state);
    // A negative state becomes a very large unsigned index, so this one comparison rejects values
    // on both sides of the range.
    return index < Names.size() ? Names[index] : std::string_view();
}

// Delay keeps the configured value, while remainingDelay_ starts as its copy and is counted down.
// The null check looks at visual_ because the parameter has already been moved from.
TutorialPrompt::TutorialPrompt(std::unique_ptr<Framework::Visual::BaseElement> visual, TutorialTrigger trigger,
                               std::optional<std::string> group, float delay, float fadeIn, float hold, float fadeOut,
                               bool isText, int timelineId, float opacity,
                               std::optional<Framework::Core::RGBAColor> color, float sizeScale, float lineHeightScale)
    : Trigger(std::move(trigger)), Group(std::move(group)), Delay(delay), FadeIn(fadeIn), Hold(hold), FadeOut(fadeOut),
      IsText(isText), TimelineId(timelineId), Opacity(opacity), Color(color), SizeScale(sizeScale),
      LineHeightScale(lineHeightScale), visual_(std::move(visual)), remainingDelay_(delay) {
    if (!visual_) {
        throw ArgumentError("Value cannot be null. (Parameter 'visual')", "visual");
    }
}

// Defined here because the header only forward declares BaseElement, and unique_ptr needs the
// complete type to delete it.
TutorialPrompt::~TutorialPrompt() = default;

bool TutorialPrompt::BeginDelayOrPlay() {
    if (state_ != TutorialPromptState::Armed) {
        return false;
    }
    if (remainingDelay_ > 0.0f) {
        state_ = TutorialPromptState::Delaying;
    } else {
        BeginPlayback();
    }
    return true;
}

float TutorialPrompt::AdvanceDelay(float dt) {
    if (state_ != TutorialPromptState::Delaying) {
        WrongState("Cannot advance tutorial delay from ", state_);
    }
    // With 0.1 s of delay left and a dt of 0.25, the step is 0.1, playback begins and 0.15 is
    // returned for the caller to spend. While the delay outlasts dt, the result is 0.
    const float step = std::min(remainingDelay_, dt);
    remainingDelay_ -= step;
    if (remainingDelay_ <= 0.0f) {
        BeginPlayback();
    }
    return dt - step;
}

void TutorialPrompt::AdvancePlayback(float dt) {
    if (state_ != TutorialPromptState::Playing) {
        WrongState("Cannot advance tutorial playback from ", state_);
    }
    visual_->Update(dt);
    // A prompt that stays remains Playing after its fade-in, so its visual goes on being updated
    // and the stopped timeline is not taken as its end.
    if (Hold == -1.0f) {
        return;
    }
    const Framework::Visual::Timeline* timeline = visual_->currentTimeline;
    if (timeline != nullptr && timeline->state == Framework::Visual::Timeline::StateStopped) {
        MarkDone();
    }
}

void TutorialPrompt::MarkDone() {
    if (state_ != TutorialPromptState::Playing) {
        WrongState("Cannot finish tutorial prompt from ", state_);
    }
    state_ = TutorialPromptState::Done;
}

// A prompt already playing is left to finish, and a repeated call changes nothing.
void TutorialPrompt::Cancel() {
    if (state_ == TutorialPromptState::Armed || state_ == TutorialPromptState::Delaying) {
        state_ = TutorialPromptState::Cancelled;
    }
}

void TutorialPrompt::BeginPlayback() {
    state_ = TutorialPromptState::Playing;
    visual_->PlayTimeline(TimelineId);
}

} // namespace Vinesnap::GameMain
