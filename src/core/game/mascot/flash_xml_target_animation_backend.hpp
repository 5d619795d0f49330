#pragma once

#include "core/framework/visual/flash_xml_target_animation_backend.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/mascot/flash_xml_idle_cadence_clock.hpp"
#include "core/game/mascot/mawbit_skin_definition.hpp"
#include "core/game/mascot/pirate_bubble_overlay_instance.hpp"
#include "core/game/mascot/target_animation_backend.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class FlashXmlStageRoot;
class Timeline;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// A mascot in a skin of the skin manifest: the skin's Flash-XML animation instantiated as a stage
// of part images, each state mapped to one of its timelines through the skin. Timelines chain
// through the skin's follow-ups, slow timelines run at 60 %, the idle animation turns into idle
// ticks for the scene, sleeping may start with an idle-to-sleep transition, the shared sleep
// overlay ("fx_sleep.xml") shows while asleep and the pirate ("MAWBIT_PIRATE") blows bubbles
// ("fx_bubbles.xml"). Without a delegate it is a skin screen preview.
//
// Animation files are parsed once per process and shared (FlashXmlImporter); a back-end only
// builds elements and timelines from them.
class FlashXmlTargetAnimationBackend final : public Framework::Visual::FlashXmlTargetAnimationBackend,
                                             public ITargetAnimationBackend,
                                             public Framework::Visual::ITimelineDelegate {
public:
    static constexpr std::string_view PirateSkinId = "MAWBIT_PIRATE";
    static constexpr std::string_view SleepOverlayFile = "fx_sleep.xml";
    static constexpr std::string_view BubblesFile = "fx_bubbles.xml";
    static constexpr float SlowPlaybackRate = 0.6f;
    static constexpr float FirstBubbleSeconds = 0.932203f;

    // Throws when the skin's animation, the sleep overlay or (for the pirate) the bubbles cannot be
    // parsed, naming the file, and when a texture of the stage cannot be had.
    //
    // With `onlyTimelines` the parts get only the timelines of those ids: for a still pose of the
    // skin (a static card preview), which looks as a whole back-end would as long as the ids hold
    // everything it is going to play (Initialize's state and the pose's), at a fraction of the
    // cost of instantiating every timeline of the skin. The stage's own timelines and the sleep
    // overlay are built whole either way.
    explicit FlashXmlTargetAnimationBackend(const MawbitSkinDefinition& skin,
                                            std::optional<std::span<const int>> onlyTimelines = std::nullopt);
    ~FlashXmlTargetAnimationBackend() override;
    FlashXmlTargetAnimationBackend(const FlashXmlTargetAnimationBackend&) = delete;
    FlashXmlTargetAnimationBackend& operator=(const FlashXmlTargetAnimationBackend&) = delete;

    TargetAnimationBackendKind Kind() const override { return TargetAnimationBackendKind::FlashXml; }
    const MawbitSkinDefinition* SkinDefinition() const override { return &skin_; }
    Framework::Visual::BaseElement* RootElement() const override;
    // Greets first when the skin starts with its greeting, else idles.
    void Initialize(Framework::Visual::ITimelineDelegate* delegate) override;
    // What Initialize plays for the skin.
    static TargetAnimationState InitialState(const MawbitSkinDefinition& skin);
    bool IsJanuaryVariant() const override { return false; }
    void Play(TargetAnimationState state) override { Play(state, true); }
    // Sleeping, once anything but the idle and sleeping has played, first plays the skin's
    // idle-to-sleep transition (cut by its trim frames when allowed). An unmapped state does
    // nothing.
    void Play(TargetAnimationState state, bool allowTrim);
    void PlayBlink() override {}
    void PlayRandomIdleVariant(const TargetRandomRange& randomRange) override;
    // Shows the sleep overlay from its start (and ends the pirate's bubbles), or hides it.
    void SetSleepOverlayVisible(bool visible) override;
    void UpdateSleepOverlays(float dt) override;
    void SyncSleepOverlayPosition(float x, float y) override;
    bool IsPlaying(TargetAnimationState state) const override;
    // The sleeping timeline's length, plus what is left of the transition after its trim when
    // sleeping is going to start with one.
    float GetSleepPulseDelaySeconds() const override;
    void DrawSleepOverlays() override;
    void UpdateAdditionalOverlays(float dt) override { UpdatePirateBubbleOverlays(dt); }
    void SyncAdditionalOverlayPosition(float x, float y) override;

    // The pirate's bubbles: spawns on schedule and retires bubbles that finished.
    void UpdatePirateBubbleOverlays(float dt);
    void PlayTimelineById(int id);
    // Puts the current timeline at `seconds` (never its very end), for the static preview.
    void SeekCurrentTimeline(float seconds);

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    // -1 before anything played.
    int CurrentTimelineId() const { return currentId_; }
    bool IsFresh() const { return fresh_; }
    Framework::Visual::FlashXmlStageRoot& Stage() const { return *stage_; }
    const PartsList& Parts() const { return parts_; }
    Framework::Visual::FlashXmlStageRoot& SleepStage() const { return *sleepStage_; }
    const std::vector<PirateBubbleOverlayInstance>& Bubbles() const { return bubbles_; }
    // -1 while the pirate blows no bubbles.
    float BubbleCountdown() const { return bubblesOn_ ? bubbleCountdown_ : -1.0f; }
    // The timeline whose events reach the scene, or none; its id is -1 without one.
    const Framework::Visual::Timeline* Driver() const { return driver_; }
    int DriverId() const { return driverId_; }
    bool IsRootDriver() const { return rootDriver_; }

    static float GetTimelinePlaybackRate(const MawbitSkinDefinition& skin, int id);
    // The first part whose file definition holds the id decides: it plays that timeline now.
    static bool IsTimelinePlaying(const Framework::Visual::FlashXmlAnimationDefinition& definition,
                                  const PartsList& parts, int id);
    // The longest of the six tracks, each the sum of its key frames' delays.
    static float ComputeTimelineDurationSeconds(const Framework::Visual::FlashXmlTimelineDefinition& tracks);
    template <class KeyFrames> static float SumTimeOffsets(const KeyFrames& keyFrames) {
        float sum = 0;
        for (const auto& keyFrame : keyFrames) {
            sum += keyFrame.Time;
        }
        return sum;
    }

    // Part indexes, -1 for none. The first part built with a timeline of the id (also one that
    // only hides the part).
    int FindFirstPartWithTimeline(int id) const;
    // The part whose own timeline of the id best stands for the whole id: closest to the file's
    // duration of the id when it has one, else the longest.
    int FindBestDriverPartWithTimeline(int id) const;
    // The file's duration of the id, else that of the best driver part, else 0.
    float GetTimelineDurationSeconds(int id) const;
    float GetPartTimelineDurationSeconds(int partIndex, int id) const;

private:
    bool PartHasTimeline(int partIndex, int id) const;
    bool TryStartIdleToSleep(bool allowTrim);
    void BindDriver(int id);
    void ResetDriver();
    void UpdateBubbleSchedule(TargetAnimationState state);
    void DropBubbles();
    void SpawnBubble();
    // Seeks the parts whose current timeline is `id` (never to its very end).
    void SeekTimeline(int id, float seconds);
    float ClampSeek(int id, float seconds) const;

    MawbitSkinDefinition skin_;
    const Framework::Visual::FlashXmlAnimationDefinition* animation_ = nullptr;
    std::unique_ptr<Framework::Visual::FlashXmlStageRoot> stage_;
    PartsList parts_;
    const Framework::Visual::FlashXmlAnimationDefinition* sleepAnimation_ = nullptr;
    std::unique_ptr<Framework::Visual::FlashXmlStageRoot> sleepStage_;
    PartsList sleepParts_;
    const Framework::Visual::FlashXmlAnimationDefinition* bubbleAnimation_ = nullptr;
    std::vector<PirateBubbleOverlayInstance> bubbles_;
    bool bubblesOn_ = false;
    float bubbleCountdown_ = -1;
    float bubbleX_ = 0, bubbleY_ = 0;
    Framework::Visual::ITimelineDelegate* delegate_ = nullptr;
    int currentId_ = -1;
    Framework::Visual::Timeline* driver_ = nullptr;
    int driverId_ = -1;
    float driverDuration_ = 0;
    float driverRate_ = 1;
    bool rootDriver_ = false;
    FlashXmlIdleCadenceClock cadence_;
    bool fresh_ = true;
};

} // namespace Vinesnap::GameMain
