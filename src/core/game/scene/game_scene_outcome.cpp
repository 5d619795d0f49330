// Win and loss: the level's end, guarded so that it happens once per attempt; the result reported
// two seconds after a win, the restart fade one second after a loss, and the off-screen test.

#include "core/game/scene/game_scene.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/seasonal/fizzwork_voice.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::RGBAColor;
using Framework::Visual::BaseElement;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

// The point's float coordinates widen to the two double arguments, which fill X and Y in that
// order.
struct GameSceneLog {
    static constexpr std::string_view Category = "Application";
    static constexpr Framework::Diagnostics::LogMessage<double, double> PointNotFinite{
        "PointNotFinite", 60, Framework::Diagnostics::LogLevel::Error,
        "A candy point left the numbers at ({X}, {Y}); it counts as off screen"};
};

// The position, scale and colour tracks share this length, so the candy arrives, shrinks to
// nothing and fades out at the same moment.
constexpr float CandyFlightSeconds = 0.1f;
constexpr float CandyScale = 0.71f;
constexpr float ClassicMargin = 400.0f;
constexpr float MobileBottomMargin = 300.0f;
constexpr float MobileTopMargin = 150.0f;
constexpr float SideMargin = 2560.0f;

} // namespace

void GameScene::ResetMascotsForLevelEnd() {
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        if (target->Feeding.Phase() == TargetFeedingPhase::AsleepAfterEating) {
            // A mascot asleep after eating keeps its sleep.
            continue;
        }
        target->NightSleep.ClearPresentation();
        if (target->Backend != nullptr) {
            target->Backend->SetSleepOverlayVisible(false);
        }
        if (BaseElement* root = target->RootElement) {
            // The mascot returns to its own base scale, not to 1, so one that was set up larger or
            // smaller keeps its size.
            root->scaleX = target->BaseScaleX;
            root->scaleY = target->BaseScaleY;
            root->rotationCenterX = 0.0f;
            root->rotationCenterY = 0.0f;
        }
    }
}

void GameScene::StartFlyIntoMouth(CandyContext& candy) {
    CandyBody* body = candy.WholeBody();
    BaseElement* visual = body != nullptr ? body->Visual : nullptr;
    if (visual == nullptr) {
        return;
    }
    // Without a target the candy's own picture serves as the goal, so it shrinks almost in place,
    // ending 10 lower.
    const BaseElement* mouth = get_TargetObject() != nullptr ? get_TargetObject() : visual;
    auto flight = std::make_unique<Timeline>(3, Timeline::LoopNone);
    // Both ends of the flight are whole numbers, and an extreme coordinate is clamped to the
    // integer range instead of overflowing. The goal lies 10 below the target's y: a target at 300
    // gives 310.
    const float fromX = static_cast<float>(Framework::Core::SaturatingToInt(visual->x));
    const float fromY = static_cast<float>(Framework::Core::SaturatingToInt(visual->y));
    const float toX = static_cast<float>(Framework::Core::SaturatingToInt(mouth->x));
    const float toY = static_cast<float>(Framework::Core::SaturatingToInt(mouth->y)) + 10.0f;
    flight->AddKeyFrame(KeyFrame::MakePos(fromX, fromY, KeyFrame::TransitionLinear, 0.0f));
    flight->AddKeyFrame(KeyFrame::MakePos(toX, toY, KeyFrame::TransitionLinear, CandyFlightSeconds));
    flight->AddKeyFrame(KeyFrame::MakeScale(CandyScale, CandyScale, KeyFrame::TransitionLinear, 0.0f));
    flight->AddKeyFrame(KeyFrame::MakeScale(0.0f, 0.0f, KeyFrame::TransitionLinear, CandyFlightSeconds));
    flight->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0.0f));
    flight->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, CandyFlightSeconds));
    // The scene hears its end and lets the picture go.
    flight->delegate = this;
    // The timeline is handed over here, so its delegate has to be set before this line; the local
    // pointer is empty afterwards.
    visual->AddTimelinewithID(std::move(flight), 0);
    visual->PlayTimeline(0);
    effectVisuals_.push_back(visual);
}

void GameScene::GameWon() {
    // This is the guard: a refused call leaves before it has touched anything, so a repeated win
    // cannot cancel touches or schedule a second report.
    if (!FlowState.TryBeginWin()) {
        return;
    }
    Tutorials->Fire(TutorialEvent::GameWon, nullptr);
    // Time and stars are fixed now and kept for Selector_gameWon, so nothing that happens during
    // the delay changes the reported result.
    PendingResult = LevelResultCalculator::Calculate(LevelTime, StarsCollected);
    CancelTouchesForLevelEnd();
    // Earlier delayed calls are cleared before the report is scheduled below. Clearing after that
    // could take the report away too.
    Dispatcher->Dispose();
    ResetMascotsForLevelEnd();

    // The first candy is the one that flies to the mouth. Without it, or without its whole body,
    // the flight is skipped but the win is still reported.
    CandyContext* main = Candies.empty() ? nullptr : Candies.front().get();
    CandyBody* body = main != nullptr ? main->WholeBody() : nullptr;
    if (body != nullptr) {
        PopCandyBubble(body);
        if (body->Visual != nullptr) {
            // The parts have to follow the picture's transform, or they would not shrink with it
            // during the flight. Their own scales are set to 1 below so that the picture's 0.71
            // alone sets the starting size.
            body->Visual->childsInheritTransform = true;
        }
        for (BaseElement* part : {body->Main, body->secondVisual}) {
            if (part != nullptr) {
                part->scaleX = 1.0f;
                part->scaleY = 1.0f;
            }
        }
        StartFlyIntoMouth(*main);
    }
    ScheduleForAttempt([this] { Selector_gameWon(); }, WinReportDelay);
    if (body != nullptr) {
        ReleaseRopesForBody(body);
    }
    ShutDownMice();
}

void GameScene::Selector_gameWon() {
    // Looped sounds stop even if the transition below is refused.
    Framework::Media::SoundMgr::set_LoopedSoundsEnabled(false);
    Framework::Media::SoundMgr::StopLoopedSounds();
    if (!FlowState.CompleteWinTransition() || !PendingResult.has_value()) {
        return;
    }
    const LevelResult result = *PendingResult;
    // The result is copied and cleared before the delegate is called, so a delegate that calls
    // back into the scene does not find it still pending.
    PendingResult.reset();
    if (SceneDelegate != nullptr) {
        SceneDelegate->LevelWon(result);
    }
}

void GameScene::GameLost() {
    if (!FlowState.TryBeginLoss()) {
        return;
    }
    Tutorials->Fire(TutorialEvent::GameLost, nullptr);
    CancelTouchesForLevelEnd();
    Dispatcher->Dispose();
    ResetMascotsForLevelEnd();
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        // Sleepers are left out here just as in ResetMascotsForLevelEnd. That reset runs first, so
        // the sad animation starts from the base scale.
        if (target->Feeding.Phase() != TargetFeedingPhase::AsleepAfterEating) {
            PlayMascot(*target, TargetAnimationState::Sad, "monster_sad");
        }
    }
    ScheduleForAttempt([this] { Selector_animateLevelRestart(); }, LossRestartDelay);
    ShutDownMice();
}

void GameScene::Selector_gameLost() {
    GameLost();
}

void GameScene::Selector_animateLevelRestart() {
    // The voice is heard only if the dim really begins, so a refused repeat stays silent.
    if (FlowState.TryBeginRestartDim()) {
        FizzworkVoice::LevelRestarting();
    }
}

// Lets one delayed loss through at a time. The loss itself is decided when the delay ends, as
// GameLost asks the flow again and may be refused.
void GameScene::ScheduleGameLost(float delay) {
    if (FlowState.TryScheduleLoss()) {
        ScheduleForAttempt([this] { Selector_gameLost(); }, delay);
    }
}

bool GameScene::PointOutOfScreen(const Framework::Physics::ConstrainedPoint& point) const {
    const float x = point.pos.x;
    const float y = point.pos.y;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        // No comparison holds for such a point, so it would never leave the level.
        Framework::Diagnostics::Log::For(GameSceneLog::Category).Write(GameSceneLog::PointNotFinite, x, y);
        return true;
    }
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float bottom = mobile ? MobileBottomMargin : ClassicMargin;
    const float top = mobile ? MobileTopMargin : ClassicMargin;
    // The limits are strict, so a point exactly on one still counts as inside. For a map 480 high
    // the classic limits are y above 880 or below -400, and the mobile ones y above 780 or below
    // -150. The side margin is the same for both.
    return y > MapHeight + bottom || y < -top || x < -SideMargin || x > MapWidth + SideMargin;
}

} // namespace Vinesnap::GameMain
