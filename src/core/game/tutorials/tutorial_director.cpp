/*
 * Matches game events to the prompts registered for them and moves the started prompts along. Add
 * files each prompt under its event, group and kind, and Fire walks the event's list, starting
 * those that are armed and eligible. Update first produces events of its own, from sampled body
 * states and rocket state changes, and sends them through the same Fire; only then does it advance
 * delays and playback. A prompt started by those events therefore already uses the time of that
 * step.
 */
#include "core/game/tutorials/tutorial_director.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace Vinesnap::GameMain {

using Framework::Core::ArgumentError;
using Framework::Core::InvalidOperationError;

namespace {

constexpr std::int32_t RocketFlying = 2;

// Only the body's point counts, not its extent: a body overlapping the area with its point outside
// is not in it.
bool InArea(const TutorialArea& area, const CandyBody& body) {
    return area.Contains(body.Point->pos.x, body.Point->pos.y);
}

} // namespace

// The body list of one Fire: the one given, or the world's, asked for the first time it is needed.
class TutorialDirector::BodySource {
public:
    BodySource(ITutorialWorld& world, const std::vector<CandyBody*>* given) : world_(world), given_(given) {}

    // The reference points into the caller's list or into this object, so it must not be kept
    // beyond the Fire call that made the source.
    const std::vector<CandyBody*>& Get() {
        if (given_ != nullptr) {
            return *given_;
        }
        if (!fetched_) {
            fetched_ = world_.ActiveBodies();
        }
        return *fetched_;
    }

private:
    ITutorialWorld& world_;
    const std::vector<CandyBody*>* given_;
    std::optional<std::vector<CandyBody*>> fetched_;
};

TutorialDirector::TutorialDirector(ITutorialWorld* world) : world_(world) {
    if (world_ == nullptr) {
        throw ArgumentError("Value cannot be null. (Parameter 'world')", "world");
    }
}

// Defined here because destroying the owned prompts needs the complete TutorialPrompt type, which
// the header only declares.
TutorialDirector::~TutorialDirector() = default;

TutorialPrompt& TutorialDirector::Add(std::unique_ptr<TutorialPrompt> prompt) {
    if (!prompt) {
        throw ArgumentError("Value cannot be null. (Parameter 'prompt')", "prompt");
    }
    if (loadComplete_) {
        throw InvalidOperationError("Cannot add a tutorial prompt after loading completes.");
    }
    // Taken before the move empties the pointer. It stays valid in all the lists, because growth
    // of owned_ moves the owning pointers and not the prompts.
    TutorialPrompt* added = prompt.get();
    owned_.push_back(std::move(prompt));
    prompts_.push_back(added);
    (added->IsText ? textPrompts_ : signPrompts_).push_back(added);
    std::vector<TutorialPrompt*>& byEvent = promptsByEvent_[static_cast<std::size_t>(added->Trigger.Event)];
    // An empty list means this is the event's first prompt, so each event enters eventOrder_ once.
    if (byEvent.empty()) {
        eventOrder_.push_back(added->Trigger.Event);
    }
    byEvent.push_back(added);
    if (added->Group) {
        promptsByGroup_[*added->Group].push_back(added);
    }
    return *added;
}

const std::vector<TutorialPrompt*>& TutorialDirector::PromptsFor(TutorialEvent event) const {
    const auto index = static_cast<std::size_t>(event);
    return index < promptsByEvent_.size() ? promptsByEvent_[index] : noPrompts_;
}

void TutorialDirector::Fire(TutorialEvent event, CandyBody* body) {
    Fire(event, body, nullptr);
}

void TutorialDirector::Fire(TutorialEvent event, CandyBody* body, const std::vector<CandyBody*>* bodies) {
    if (event == TutorialEvent::Start && !loadComplete_) {
        return;
    }
    const std::vector<TutorialPrompt*>& listening = PromptsFor(event);
    BodySource source(*world_, bodies);
    // Prompts are only ever appended, so the count taken now walks the list as it was.
    const std::size_t count = listening.size();
    for (std::size_t i = 0; i < count; ++i) {
        TutorialPrompt& prompt = *listening[i];
        // The state is read inside the loop because an earlier prompt of the same pass may have
        // cancelled this one. When two armed, eligible prompts of one group wait for the same
        // event, the first loaded wins.
        if (prompt.State() != TutorialPromptState::Armed || !IsEligible(prompt, body, source)) {
            continue;
        }
        CancelGroupSiblings(prompt);
        prompt.BeginDelayOrPlay();
    }
}

// With a body given, that body alone must match both subject and area. Without one, an area needs
// some body of the list that matches the subject and is inside it.
bool TutorialDirector::IsEligible(const TutorialPrompt& prompt, const CandyBody* body, BodySource& bodies) const {
    const std::optional<TutorialArea>& area = prompt.Trigger.Area;
    if (body != nullptr) {
        return MatchesSubject(prompt, *body, bodies) && (!area || InArea(*area, *body));
    }
    // With neither body nor area there is nothing to test, so the prompt is eligible whatever its
    // subject.
    if (!area) {
        return true;
    }
    for (const CandyBody* candidate : bodies.Get()) {
        if (candidate != nullptr && MatchesSubject(prompt, *candidate, bodies) && InArea(*area, *candidate)) {
            return true;
        }
    }
    return false;
}

bool TutorialDirector::MatchesSubject(const TutorialPrompt& prompt, const CandyBody& body, BodySource& bodies) {
    switch (prompt.Trigger.Subject) {
    case TutorialSubject::Any:
        return true;
    // The first body of the list sets the primary subject. If it has an owner, every body with the
    // same owner matches too; otherwise only that very body does. An empty list or a null first
    // entry matches nothing.
    case TutorialSubject::Primary: {
        const std::vector<CandyBody*>& list = bodies.Get();
        if (list.empty() || list.front() == nullptr) {
            return false;
        }
        const CandyBody& first = *list.front();
        return first.Owner != nullptr ? body.Owner == first.Owner : &body == &first;
    }
    case TutorialSubject::Left:
        return body.Role == CandyBodyRole::FirstHalf;
    case TutorialSubject::Right:
        return body.Role == CandyBodyRole::SecondHalf;
    }
    return false;
}

void TutorialDirector::CancelGroupSiblings(const TutorialPrompt& started) {
    if (!started.Group) {
        return;
    }
    const auto group = promptsByGroup_.find(*started.Group);
    if (group == promptsByGroup_.end()) {
        return;
    }
    // Cancel is called on every sibling without looking at its state here; the started prompt must
    // be left out or it would cancel itself.
    for (TutorialPrompt* sibling : group->second) {
        if (sibling != &started) {
            sibling->Cancel();
        }
    }
}

bool TutorialDirector::HasArmedPrompt(const std::vector<TutorialPrompt*>& prompts) {
    return std::any_of(prompts.begin(), prompts.end(),
                       [](const TutorialPrompt* prompt) { return prompt->State() == TutorialPromptState::Armed; });
}

void TutorialDirector::Update(float dt) {
    EvaluateSampledStates();
    EvaluateRocketIgnitions();
    for (std::size_t i = 0; i < prompts_.size(); ++i) {
        TutorialPrompt& prompt = *prompts_[i];
        if (prompt.State() == TutorialPromptState::Delaying) {
            // Time left over when the delay ends goes straight into playback, so no part of the
            // step is lost. With 0.010 s to wait and a step of 0.016 s, that is 0.006 s.
            const float leftover = prompt.AdvanceDelay(dt);
            if (prompt.State() == TutorialPromptState::Playing && leftover > 0.0f) {
                prompt.AdvancePlayback(leftover);
            }
        } else if (prompt.State() == TutorialPromptState::Playing) {
            prompt.AdvancePlayback(dt);
        }
    }
}

void TutorialDirector::EvaluateSampledStates() {
    constexpr int SampledCount =
        static_cast<int>(TutorialEvent::CandyMoved) - static_cast<int>(TutorialEvent::Bubbled) + 1;
    // One slot for each event from Bubbled to CandyMoved is enough, since eventOrder_ holds no
    // event twice. IsSampledTutorialEvent must accept no event outside that range, or the array
    // would overflow.
    std::array<TutorialEvent, SampledCount> armed{};
    std::size_t armedCount = 0;
    for (const TutorialEvent event : eventOrder_) {
        if (IsSampledTutorialEvent(event) && HasArmedPrompt(PromptsFor(event))) {
            armed[armedCount++] = event;
        }
    }
    if (armedCount == 0) {
        return;
    }
    const std::vector<CandyBody*> bodies = world_->ActiveBodies();
    for (std::size_t e = 0; e < armedCount; ++e) {
        for (CandyBody* body : bodies) {
            if (body != nullptr && world_->Holds(armed[e], *body)) {
                // Fired once per body in the state, with the list already fetched. A prompt
                // started by one body is no longer armed for the next, so the first eligible body
                // in list order decides.
                Fire(armed[e], body, &bodies);
            }
        }
    }
}

// Detects the change into RocketFlying by comparing each rocket with its remembered state. While
// no prompt is armed for it the memories stay as they were, so the comparison is with the last
// sampled update, not necessarily the last step.
void TutorialDirector::EvaluateRocketIgnitions() {
    if (!HasArmedPrompt(PromptsFor(TutorialEvent::RocketIgnite))) {
        return;
    }
    for (RocketMemory& memory : rocketStates_) {
        memory.seen = false;
    }
    for (const TutorialRocketState& entry : world_->Rockets()) {
        auto memory = std::find_if(rocketStates_.begin(), rocketStates_.end(),
                                   [&](const RocketMemory& m) { return m.rocket == entry.Rocket; });
        // A rocket seen for the first time counts as not flying before, so one that is already
        // flying fires at once. One that stays in flight does not fire again.
        bool wasFlying = false;
        if (memory == rocketStates_.end()) {
            // This may reallocate the vector and invalidate the iterator, which is not used again
            // in this pass.
            rocketStates_.push_back(RocketMemory{entry.Rocket, entry.State, true});
        } else {
            wasFlying = memory->state == RocketFlying;
            memory->state = entry.State;
            memory->seen = true;
        }
        if (!wasFlying && entry.State == RocketFlying) {
            Fire(TutorialEvent::RocketIgnite, entry.Body, nullptr);
        }
    }
    // Forgets rockets the world did not report this time. Memories are matched by address, so a
    // stale one could pass its state on to a new rocket at the same address.
    std::erase_if(rocketStates_, [](const RocketMemory& memory) { return !memory.seen; });
}

void TutorialDirector::Draw(const std::vector<TutorialPrompt*>& prompts) const {
    for (const TutorialPrompt* prompt : prompts) {
        prompt->Visual().Draw();
    }
}

} // namespace Vinesnap::GameMain
