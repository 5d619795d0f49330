/*
 * Plays a skin's timelines on a stage of parts and listens to one timeline at a time, the driver.
 * Each start of a skin timeline goes through PlayTimelineById, which plays the parts and the stage
 * and then binds the driver. The driver's key frames become idle ticks for the delegate, and its
 * end starts the skin's follow-up. Play adds the rules for falling asleep, which rest on the fresh
 * flag and the current id, and the bubble schedule. The sleep overlay and the bubbles have stages
 * of their own, which are updated, placed and drawn through separate calls.
 */
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"

#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vinesnap::GameMain {

using Framework::Visual::FlashXmlAnimationDefinition;
using Framework::Visual::FlashXmlImporter;
using Framework::Visual::FlashXmlStageRoot;
using Framework::Visual::FlashXmlTimelineDefinition;
using Framework::Visual::Timeline;
using FrameworkBackend = Framework::Visual::FlashXmlTargetAnimationBackend;

namespace {

constexpr float kSameDuration = 0.0001f;
// One animation frame. It converts the skin's trim frames to seconds and is also the distance a
// seek keeps from the end of a timeline.
constexpr float kTrimFrame = 1.0f / 30.0f;
constexpr int kOverlayTimeline = 0;

// The back-end keeps a plain pointer to the result, so it relies on the importer holding the
// parsed file for as long as the back-end lives.
const FlashXmlAnimationDefinition& ParseNamed(const std::string& path) {
    try {
        return FlashXmlImporter::ParseFile(path);
    } catch (const std::exception& failure) {
        throw Framework::Core::InvalidDataError("Could not load the Mawbit animation '" + path +
                                                "': " + failure.what());
    }
}

// The index alone does not tell a running timeline from a stopped one, so the state is checked as
// well.
bool IsPlayingNow(const Framework::Visual::BaseElement& element, int id) {
    return element.currentTimelineIndex == id && element.currentTimeline != nullptr &&
           element.currentTimeline->state == Timeline::StatePlaying;
}

} // namespace

// The skin is copied, so the caller's definition need not outlive the back-end. Parts are built in
// file order before the stage's own timelines. Nothing plays yet: Initialize starts the first
// state.
FlashXmlTargetAnimationBackend::FlashXmlTargetAnimationBackend(const MawbitSkinDefinition& skin,
                                                               std::optional<std::span<const int>> onlyTimelines)
    : skin_(skin) {
    animation_ = &ParseNamed(skin_.AnimationPath);
    stage_ = CreateStageRoot(*animation_);
    const int idleId = skin_.GetTimelineId(TargetAnimationState::IdleLoop);
    const int sleepingId = skin_.GetTimelineId(TargetAnimationState::Sleeping);
    BuildParts(*animation_, *stage_, parts_, idleId, sleepingId, onlyTimelines);
    BuildRootTimelines(*animation_, *stage_, idleId, sleepingId);

    sleepAnimation_ = &ParseNamed(MawbitSkinRegistry::AnimationFilePath(SleepOverlayFile));
    sleepStage_ = CreateStageRoot(*sleepAnimation_);
    // Built at once but hidden, so that falling asleep only has to show and restart it.
    sleepStage_->visible = false;
    BuildParts(*sleepAnimation_, *sleepStage_, sleepParts_, kOverlayTimeline, -1);
    BuildRootTimelines(*sleepAnimation_, *sleepStage_, kOverlayTimeline, -1);

    // For other skins the bubble animation stays null, which is what the bubble methods test
    // before doing anything.
    if (skin_.Id == PirateSkinId) {
        bubbleAnimation_ = &ParseNamed(MawbitSkinRegistry::AnimationFilePath(BubblesFile));
    }
}

FlashXmlTargetAnimationBackend::~FlashXmlTargetAnimationBackend() {
    // The stages' timelines may still name this back-end as their delegate.
    for (const std::unique_ptr<FlashXmlStageRoot>* stage : {&stage_, &sleepStage_}) {
        if (*stage) {
            (*stage)->Dispose();
        }
    }
    for (PirateBubbleOverlayInstance& bubble : bubbles_) {
        bubble.Stage->Dispose();
    }
}

Framework::Visual::BaseElement* FlashXmlTargetAnimationBackend::RootElement() const {
    return stage_.get();
}

void FlashXmlTargetAnimationBackend::Initialize(Framework::Visual::ITimelineDelegate* delegate) {
    // Set before Play, so the delegate is already there for events of the first timeline.
    delegate_ = delegate;
    Play(InitialState(skin_), true);
}

TargetAnimationState FlashXmlTargetAnimationBackend::InitialState(const MawbitSkinDefinition& skin) {
    // A skin that asks for a greeting but maps no timeline to it idles instead, since Play would
    // ignore the unmapped state and leave nothing playing.
    return skin.StartWithGreeting && skin.GetTimelineId(TargetAnimationState::Greeting) >= 0
               ? TargetAnimationState::Greeting
               : TargetAnimationState::IdleLoop;
}

// Sleeping tries the transition first and falls back to the sleeping timeline itself. An unmapped
// state returns before the bubble schedule is touched, so the bubbles go on as they were.
void FlashXmlTargetAnimationBackend::Play(TargetAnimationState state, bool allowTrim) {
    if (state == TargetAnimationState::Sleeping && TryStartIdleToSleep(allowTrim)) {
        UpdateBubbleSchedule(state);
        return;
    }
    const int id = skin_.GetTimelineId(state);
    if (id < 0) {
        return;
    }
    PlayTimelineById(id);
    // Only states played through here clear the flag. Idle variants and follow-ups call
    // PlayTimelineById directly and leave it alone.
    if (state != TargetAnimationState::Sleeping && state != TargetAnimationState::IdleLoop) {
        fresh_ = false;
    }
    UpdateBubbleSchedule(state);
}

// Returns false when the sleeping timeline should play directly: nothing but idling has happened
// yet, the skin has no transition, or it is already asleep. On success only the transition is
// started; the sleeping timeline comes after it through the skin's follow-up for the transition
// id.
bool FlashXmlTargetAnimationBackend::TryStartIdleToSleep(bool allowTrim) {
    const int transition = skin_.GetTimelineId(TargetAnimationState::IdleToSleep);
    if (fresh_ || transition < 0 || currentId_ == skin_.GetTimelineId(TargetAnimationState::Sleeping)) {
        return false;
    }
    PlayTimelineById(transition);
    if (allowTrim) {
        // 15 trim frames are 0.5 s. 45 frames on a transition of 1 s are limited to 1 s here, and
        // the seek then stops one frame short of that.
        const float trim = std::min(static_cast<float>(skin_.IdleToSleepTrimFrames) * kTrimFrame,
                                    GetTimelineDurationSeconds(transition));
        if (trim > 0) {
            // The stage's own timeline runs whole: only the parts start later.
            SeekTimeline(transition, trim);
        }
    }
    return true;
}

// The id is recorded even if no part has such a timeline. The playback rate belongs to the stage
// and is set anew on each start, so a slow timeline does not slow the one after it.
void FlashXmlTargetAnimationBackend::PlayTimelineById(int id) {
    currentId_ = id;
    stage_->PlaybackRate = GetTimelinePlaybackRate(skin_, id);
    PlayTimeline(parts_, id);
    PlayRootTimeline(*stage_, id);
    BindDriver(id);
}

// Clearing the clock as well keeps a leftover fraction of one idle run from bringing the first
// tick of the next run forward.
void FlashXmlTargetAnimationBackend::ResetDriver() {
    driver_ = nullptr;
    driverId_ = -1;
    driverDuration_ = 0;
    driverRate_ = 1;
    rootDriver_ = false;
    cadence_.Reset();
}

// Chooses the timeline to listen to. The stage's own timeline is preferred; without one, the best
// matching part stands in. An earlier driver keeps this object as its delegate, which is why both
// event handlers compare the sender with the current driver.
void FlashXmlTargetAnimationBackend::BindDriver(int id) {
    ResetDriver();
    if (Timeline* root = stage_->GetTimeline(id)) {
        driver_ = root;
        driver_->delegate = this;
        driverId_ = id;
        driverDuration_ = GetTimelineDurationSeconds(id);
        rootDriver_ = true;
        return;
    }
    const int part = FindBestDriverPartWithTimeline(id);
    Timeline* timeline = part >= 0 ? parts_[static_cast<std::size_t>(part)]->GetTimeline(id) : nullptr;
    if (timeline == nullptr) {
        return;
    }
    // Duration and rate are needed only for the cadence clock, which turns a part's idle positions
    // into ticks. Other part timelines are bound only if something is to follow them.
    if (id == skin_.GetTimelineId(TargetAnimationState::IdleLoop)) {
        driverDuration_ = GetPartTimelineDurationSeconds(part, id);
        driverRate_ = GetTimelinePlaybackRate(skin_, id);
    } else if (!skin_.GetFollowup(id)) {
        return;
    }
    // A part timeline drives the idle ticks, or only tells when a timeline with a follow-up ends.
    driver_ = timeline;
    driver_->delegate = this;
    driverId_ = id;
}

// Passes on key frames of the idle timeline only. A stage timeline's events go through unchanged,
// while a part's key frames fall at arbitrary times and are first turned into one event per real
// second, each with index 1.
void FlashXmlTargetAnimationBackend::TimelinereachedKeyFramewithIndex(Timeline* timeline,
                                                                      const Framework::Visual::KeyFrame& keyFrame,
                                                                      int index) {
    const int idleId = skin_.GetTimelineId(TargetAnimationState::IdleLoop);
    if (timeline != driver_ || driver_ == nullptr || idleId < 0 || driverId_ != idleId || delegate_ == nullptr) {
        return;
    }
    if (rootDriver_) {
        delegate_->TimelinereachedKeyFramewithIndex(timeline, keyFrame, index);
        return;
    }
    const int ticks = cadence_.Advance(timeline->time, driverDuration_, driverRate_);
    // The delegate may start another timeline during a tick. The driver then changes, and the
    // remaining ticks of the old one are dropped.
    for (int tick = 0; tick < ticks && timeline == driver_; ++tick) {
        delegate_->TimelinereachedKeyFramewithIndex(timeline, keyFrame, 1);
    }
}

void FlashXmlTargetAnimationBackend::TimelineFinished(Timeline* timeline) {
    if (timeline != driver_ || driver_ == nullptr) {
        return;
    }
    // The id is saved and the driver cleared before the follow-up is looked up, because starting
    // it binds a new driver that must not be wiped afterwards.
    const int finished = driverId_;
    driver_ = nullptr;
    driverId_ = -1;
    const std::optional<int> followup = skin_.GetFollowup(finished);
    if (!followup) {
        return;
    }
    // The follow-up starts only if the file gives at least one part a timeline of that id.
    // Otherwise the mascot stays on the finished timeline, without a driver.
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        if (PartHasTimeline(part, *followup)) {
            PlayTimelineById(*followup);
            return;
        }
    }
}

void FlashXmlTargetAnimationBackend::PlayRandomIdleVariant(const TargetRandomRange& randomRange) {
    const int count = static_cast<int>(skin_.IdleVariants.size());
    if (count == 0) {
        return;
    }
    // With three variants the range asked for is 0 to 2. The clamp keeps the index valid whatever
    // the callback returns, and without a callback the first variant plays.
    const int drawn = randomRange ? randomRange(0, count - 1) : 0;
    PlayTimelineById(skin_.IdleVariants[static_cast<std::size_t>(std::clamp(drawn, 0, count - 1))]);
}

bool FlashXmlTargetAnimationBackend::IsPlaying(TargetAnimationState state) const {
    const int id = skin_.GetTimelineId(state);
    return id >= 0 && IsTimelinePlaying(*animation_, parts_, id);
}

// Repeats the conditions of TryStartIdleToSleep, so the two must change together. A sleeping
// timeline of 3 s after a transition of 2 s with 15 trim frames gives 3 + (2 - 0.5) = 4.5 s.
float FlashXmlTargetAnimationBackend::GetSleepPulseDelaySeconds() const {
    const int sleepingId = skin_.GetTimelineId(TargetAnimationState::Sleeping);
    const float* sleeping = sleepingId >= 0 ? animation_->RootTimelineDurations.Find(sleepingId) : nullptr;
    const float base = sleeping != nullptr ? *sleeping : 0.0f;
    const int transition = skin_.GetTimelineId(TargetAnimationState::IdleToSleep);
    if (fresh_ || currentId_ == sleepingId || transition < 0) {
        return base;
    }
    const float duration = GetTimelineDurationSeconds(transition);
    const float trim = std::min(static_cast<float>(skin_.IdleToSleepTrimFrames) * kTrimFrame, duration);
    return base + std::max(duration - trim, 0.0f);
}

// Showing an overlay that is already visible restarts it. Hiding it does not bring the bubbles
// back: the next Play of a state other than sleeping schedules them again.
void FlashXmlTargetAnimationBackend::SetSleepOverlayVisible(bool visible) {
    sleepStage_->visible = visible;
    if (!visible) {
        return;
    }
    PlayTimeline(sleepParts_, kOverlayTimeline);
    PlayRootTimeline(*sleepStage_, kOverlayTimeline);
    bubblesOn_ = false;
    bubbleCountdown_ = -1;
    DropBubbles();
}

void FlashXmlTargetAnimationBackend::UpdateSleepOverlays(float dt) {
    // A hidden overlay does not advance.
    if (sleepStage_->visible) {
        sleepStage_->Update(dt);
    }
}

void FlashXmlTargetAnimationBackend::SyncSleepOverlayPosition(float x, float y) {
    sleepStage_->x = x;
    sleepStage_->y = y;
}

void FlashXmlTargetAnimationBackend::DrawSleepOverlays() {
    if (sleepStage_->visible) {
        sleepStage_->Draw();
    }
    for (PirateBubbleOverlayInstance& bubble : bubbles_) {
        bubble.Stage->Draw();
    }
}

// Only stored here and read when a bubble is spawned, so bubbles already on their way stay where
// they started.
void FlashXmlTargetAnimationBackend::SyncAdditionalOverlayPosition(float x, float y) {
    bubbleX_ = x;
    bubbleY_ = y;
}

void FlashXmlTargetAnimationBackend::UpdateBubbleSchedule(TargetAnimationState state) {
    if (bubbleAnimation_ == nullptr) {
        return;
    }
    if (state == TargetAnimationState::Sleeping) {
        bubblesOn_ = false;
        bubbleCountdown_ = -1;
        // Turning the schedule on when it already runs would reset the countdown, so a change
        // between waking states leaves the next bubble's time as it is.
        DropBubbles();
    } else if (!bubblesOn_) {
        bubblesOn_ = true;
        bubbleCountdown_ = FirstBubbleSeconds;
    }
}

void FlashXmlTargetAnimationBackend::UpdatePirateBubbleOverlays(float dt) {
    if (bubbleAnimation_ == nullptr) {
        return;
    }
    if (bubblesOn_) {
        bubbleCountdown_ -= dt;
        if (bubbleCountdown_ <= 0) {
            SpawnBubble();
            // Adding to the countdown keeps the overshoot: at -0.04 a draw of 2 gives 1.96, so the
            // rhythm does not drift with the frame time. At most one bubble is spawned per call.
            bubbleCountdown_ += static_cast<float>(Framework::Core::MathHelper::RND_RANGE(1, 4));
        }
    }
    // Runs backwards, so erasing a bubble does not shift one that is still to be visited. A bubble
    // stays as long as any of its parts still plays.
    for (std::size_t i = bubbles_.size(); i-- > 0;) {
        PirateBubbleOverlayInstance& bubble = bubbles_[i];
        bubble.Stage->Update(dt);
        const bool playing = std::any_of(bubble.Parts.begin(), bubble.Parts.end(),
                                         [](const auto* part) { return IsPlayingNow(*part, kOverlayTimeline); });
        if (!playing) {
            bubble.Stage->Dispose();
            bubbles_.erase(bubbles_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void FlashXmlTargetAnimationBackend::SpawnBubble() {
    PirateBubbleOverlayInstance bubble;
    bubble.Stage = CreateStageRoot(*bubbleAnimation_);
    bubble.Stage->x = bubbleX_;
    bubble.Stage->y = bubbleY_;
    // No idle or sleeping id is given, unlike for the sleep overlay, which passes its timeline as
    // the idle one.
    BuildParts(*bubbleAnimation_, *bubble.Stage, bubble.Parts, -1, -1);
    BuildRootTimelines(*bubbleAnimation_, *bubble.Stage, -1, -1);
    PlayTimeline(bubble.Parts, kOverlayTimeline);
    PlayRootTimeline(*bubble.Stage, kOverlayTimeline);
    bubbles_.push_back(std::move(bubble));
}

void FlashXmlTargetAnimationBackend::DropBubbles() {
    for (PirateBubbleOverlayInstance& bubble : bubbles_) {
        bubble.Stage->Dispose();
    }
    bubbles_.clear();
}

// A timeline of 2 s can be sought to about 1.967 s at most. Without a known duration the position
// is passed on unchanged.
float FlashXmlTargetAnimationBackend::ClampSeek(int id, float seconds) const {
    const float duration = GetTimelineDurationSeconds(id);
    if (duration > 0) {
        // Never the very end, or the timeline would finish.
        seconds = std::min(seconds, std::max(duration - kTrimFrame, 0.0f));
    }
    return seconds;
}

void FlashXmlTargetAnimationBackend::SeekTimeline(int id, float seconds) {
    const float at = ClampSeek(id, seconds);
    for (Framework::Visual::FlashXmlImage* part : parts_) {
        // Parts that are on another timeline, or on none, are left alone.
        if (part->currentTimelineIndex == id && part->currentTimeline != nullptr) {
            part->currentTimeline->SeekTo(at);
        }
    }
}

// Moves the stage's own timeline together with the parts, unlike the sleep trim, which moves only
// the parts.
void FlashXmlTargetAnimationBackend::SeekCurrentTimeline(float seconds) {
    if (currentId_ < 0) {
        return;
    }
    if (stage_->currentTimelineIndex == currentId_ && stage_->currentTimeline != nullptr) {
        stage_->currentTimeline->SeekTo(ClampSeek(currentId_, seconds));
    }
    SeekTimeline(currentId_, seconds);
}

float FlashXmlTargetAnimationBackend::GetTimelinePlaybackRate(const MawbitSkinDefinition& skin, int id) {
    return skin.IsSlowTimeline(id) ? SlowPlaybackRate : 1.0f;
}

// Relies on the parts being in the same order as the file's definitions. The search ends at the
// first definition with the id, even if that part has stopped and a later one still plays.
bool FlashXmlTargetAnimationBackend::IsTimelinePlaying(const FlashXmlAnimationDefinition& definition,
                                                       const PartsList& parts, int id) {
    const std::size_t count = std::min(parts.size(), definition.Parts.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (definition.Parts[i].Timelines.Contains(id)) {
            return parts[i] != nullptr && IsPlayingNow(*parts[i], id);
        }
    }
    return false;
}

float FlashXmlTargetAnimationBackend::ComputeTimelineDurationSeconds(const FlashXmlTimelineDefinition& tracks) {
    return std::max({SumTimeOffsets(tracks.Pos), SumTimeOffsets(tracks.Scale), SumTimeOffsets(tracks.Rot),
                     SumTimeOffsets(tracks.Skew), SumTimeOffsets(tracks.Color), SumTimeOffsets(tracks.Action)});
}

// Asks the file's definition, not the built part, so it also holds for timelines left out through
// onlyTimelines.
bool FlashXmlTargetAnimationBackend::PartHasTimeline(int partIndex, int id) const {
    return partIndex >= 0 && partIndex < static_cast<int>(animation_->Parts.size()) &&
           animation_->Parts[static_cast<std::size_t>(partIndex)].Timelines.Contains(id);
}

int FlashXmlTargetAnimationBackend::FindFirstPartWithTimeline(int id) const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i]->GetTimeline(id) != nullptr) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float FlashXmlTargetAnimationBackend::GetPartTimelineDurationSeconds(int partIndex, int id) const {
    if (!PartHasTimeline(partIndex, id)) {
        return 0;
    }
    return ComputeTimelineDurationSeconds(*animation_->Parts[static_cast<std::size_t>(partIndex)].Timelines.Find(id));
}

// For a file duration of 2 s and parts of 1.5, 2.1 and 1.9 s, the second part wins: it is closer
// than the first, and the third is equally close but shorter. Full ties keep the earlier part.
int FlashXmlTargetAnimationBackend::FindBestDriverPartWithTimeline(int id) const {
    const float* root = animation_->RootTimelineDurations.Find(id);
    int best = -1;
    float bestDuration = 0;
    float bestDifference = 0;
    for (int part = 0; part < static_cast<int>(animation_->Parts.size()); ++part) {
        if (!PartHasTimeline(part, id)) {
            continue;
        }
        const float duration = GetPartTimelineDurationSeconds(part, id);
        bool wins = best < 0;
        if (!wins && root != nullptr) {
            const float difference = std::fabs(duration - *root);
            wins = difference < bestDifference - kSameDuration ||
                   (std::fabs(difference - bestDifference) <= kSameDuration && duration > bestDuration + kSameDuration);
        } else if (!wins) {
            wins = duration > bestDuration + kSameDuration;
        }
        if (wins) {
            best = part;
            bestDuration = duration;
            bestDifference = root != nullptr ? std::fabs(duration - *root) : 0;
        }
    }
    // A built part may have a timeline that its definition lacks, so the built parts are searched
    // last. Such a part has a duration of 0.
    return best >= 0 ? best : FindFirstPartWithTimeline(id);
}

float FlashXmlTargetAnimationBackend::GetTimelineDurationSeconds(int id) const {
    if (const float* root = animation_->RootTimelineDurations.Find(id)) {
        return *root;
    }
    const int part = FindBestDriverPartWithTimeline(id);
    return part >= 0 ? GetPartTimelineDurationSeconds(part, id) : 0.0f;
}

} // namespace Vinesnap::GameMain
