// The mascots' life around the play: the greeting at level start, the chat of two mascots facing
// each other, the idle ticks (blinks, idle variants, chat reactions) the back-ends report, and the
// Fizzwork theme's reaction to a tap.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/chat_greeting.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Visual::BaseElement;
using Framework::Visual::Timeline;

namespace {

constexpr int BlinkTicks = 3;

// Wraps the random function once and hands out the same object each time, so an idle tick does not
// build a new wrapper.
const TargetRandomRange& SharedRandomRange() {
    static const TargetRandomRange range = &MathHelper::RND_RANGE;
    return range;
}

// Draws the ticks to wait before the next idle variant, between 5 and 20, so the mascots do not
// fidget in a fixed rhythm.
int IdleTicks() {
    return std::max(0, MathHelper::RND_RANGE(5, 20));
}

} // namespace

// Greets with the first mascot alone, or half of the time with a chat when there are exactly two.
// Without a mascot or its back-end nothing happens.
void GameScene::ShowGreeting() {
    if (Targets.empty() || Targets.front()->Backend == nullptr) {
        return;
    }
    TargetContext& main = *Targets.front();
    ITargetAnimationBackend& backend = *main.Backend;
    const bool january = backend.IsJanuaryVariant();
    // The order matters: TryShowChatGreeting starts the chat itself when it succeeds, so it must
    // come last, after the look, the count and the draw have agreed.
    if (!january && Targets.size() == 2 && MathHelper::RND_RANGE(0, 1) == 0 && TryShowChatGreeting()) {
        return;
    }
    backend.Play(TargetAnimationState::Greeting);
    if (january) {
        // The January look greets without a sound.
        return;
    }
    Framework::Media::SoundMgr::PlayMawbitSound("monster_greeting", backend.SkinDefinition());
    if (SpecialEvents::IsXmas() &&
        Framework::Core::Preferences::GetIntForKey(Framework::Core::PreferenceKeys::PREFS_SELECTED_MAWBIT) == 0) {
        ObjectServices::PlaySound("xmas_bell");
    }
}

// Starts a two-part chat: one mascot greets now and the other answers after a delay. It returns
// false, with nothing played, when the two do not stand in a way that has matching animations, so
// callers can fall back to something else.
bool GameScene::TryShowChatGreeting() {
    if (Targets.size() != 2 || Targets[0]->RootElement == nullptr || Targets[1]->RootElement == nullptr) {
        return false;
    }
    const BaseElement& a = *Targets[0]->RootElement;
    const BaseElement& b = *Targets[1]->RootElement;
    const ChatGreetingStates states = ChatGreeting::ResolveStates(a.x, a.y, b.x, b.y);
    if (!states.Valid) {
        return false;
    }
    const int first = MathHelper::RND_RANGE(0, 1);
    TargetContext& greeter = *Targets[static_cast<std::size_t>(first)];
    TargetContext& answerer = *Targets[static_cast<std::size_t>(1 - first)];
    // First belongs to mascot 0 and Second to mascot 1, whoever speaks first. If the draw gives 1,
    // mascot 1 greets with Second and mascot 0 answers with First.
    const TargetAnimationState greeting = first == 0 ? states.First : states.Second;
    const TargetAnimationState answer = first == 0 ? states.Second : states.First;
    // The answer is booked before the greeting plays; if it is refused, no greeting is left
    // without a reply.
    if (!answerer.Idle.TryScheduleChat(answer)) {
        return false;
    }
    PlayMascot(greeter, greeting, "monster_greeting");
    ScheduleForAttempt([this] { Selector_showSecondChatGreeting(); }, ChatAnswerDelay);
    return true;
}

// Plays the answer booked by TryShowChatGreeting. The mascots are counted again because time has
// passed since. The first one with a pending chat uses it up, even if it has no element to
// animate, and the search ends there.
void GameScene::Selector_showSecondChatGreeting() {
    if (Targets.size() != 2) {
        return;
    }
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        TargetAnimationState state = TargetAnimationState::IdleLoop;
        if (!target->Idle.TryConsumeChat(state)) {
            continue;
        }
        if (target->RootElement != nullptr) {
            PlayMascot(*target, state, "monster_greeting");
        }
        return;
    }
}

// Lets an idle moment become a chat, one time in three, provided that neither mascot has a chat
// pending or has been fed.
bool GameScene::TryStartChatReaction() {
    if (Targets.size() != 2) {
        return false;
    }
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        if (target->Idle.HasPendingChat() || target->Feeding.IsFed()) {
            return false;
        }
    }
    if (MathHelper::RND_RANGE(0, 2) != 0 || !TryShowChatGreeting()) {
        return false;
    }
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        // Both countdowns start anew, not just that of the mascot whose tick led here, so the
        // other does not soon break into the chat with an idle variant.
        target->Idle.SetIdleCountdown(IdleTicks());
    }
    return true;
}

// Finds the mascot whose root element, or a direct child of it, runs the timeline; deeper
// descendants are not matched and give null.
TargetContext* GameScene::TargetForTimeline(const Timeline* timeline) const {
    if (timeline == nullptr || timeline->element == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        BaseElement* root = target->RootElement;
        if (root != nullptr && (timeline->element == root || timeline->element->parent == root)) {
            return target.get();
        }
    }
    return nullptr;
}

// Advances one mascot's blink and idle counters. Both can fall due on the same tick, in which case
// the blink is started first. On night levels a sleeping mascot's counters stand still.
void GameScene::OnTargetIdleTick(TargetContext& target) {
    if (NightLevel && !target.NightSleep.IsAwake()) {
        return;
    }
    ITargetAnimationBackend* backend = target.Backend.get();
    if (backend == nullptr) {
        return;
    }
    const TargetIdleStep step = target.Idle.AdvanceCadence();
    if (step.BlinkDue && target.Idle.ConsumeBlink(BlinkTicks)) {
        backend->PlayBlink();
    }
    if (!step.IdleDue) {
        return;
    }
    // A chat has already reset both countdowns, so the idle variant and its own reset are skipped.
    if (TryStartChatReaction()) {
        return;
    }
    backend->PlayRandomIdleVariant(SharedRandomRange());
    target.Idle.ConsumeIdle(IdleTicks());
}

// Returns true only if the tap started the special idle, so the caller can tell whether the tap
// had an effect.
bool GameScene::TryPlayFizzworkTapIdle() {
    ITargetAnimationBackend* backend = get_TargetAnimation();
    // This check is what makes the static cast below valid; another kind of back-end must not get
    // past it.
    if (backend == nullptr || backend->Kind() != TargetAnimationBackendKind::Original) {
        return false;
    }
    auto& classic = static_cast<OriginalTargetAnimationBackend&>(*backend);
    // Only the plain idle loop may be replaced, so a tap does not cut off a greeting or another
    // animation.
    if (!classic.IsFizzworkTheme() || !classic.IsPlaying(TargetAnimationState::IdleLoop)) {
        return false;
    }
    if (!(MathHelper::FLOAT_RND_RANGE(0, 1) < FizzworkTapIdleChance)) {
        return false;
    }
    classic.PlayFizzworkTapIdle();
    return true;
}

} // namespace Vinesnap::GameMain
