#pragma once

#include "core/game/mascot/target_animation_backend.hpp"

#include <array>
#include <memory>

namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class CharAnimations;

// The classic mascot: sprite sheets whose frame timelines switch atlas quads and chain into each
// other. Seasonal and theme flags add sheets: the sleeping sheet and two Zzz overlays on night
// levels, the Christmas greeting and idles, the January greeting with its winter hat (the hat then
// stays on the idle head), and the Fizzwork theme's two idles and tap reaction. With every flag off
// it is the skin screen's classic preview.
class OriginalTargetAnimationBackend final : public ITargetAnimationBackend {
public:
    // One step of a Zzz overlay's cycle.
    struct ZzzStep {
        int Next;
        bool Visible;
        float Seconds;
        float ScaleFrom, ScaleTo;
        float RotationFrom, RotationTo; // degrees
        float AlphaFrom, AlphaTo;
    };
    static const std::array<ZzzStep, 5> ZzzSteps;

    // Throws when a sheet's texture cannot be had.
    OriginalTargetAnimationBackend(bool nightLevel, bool christmas, bool january, bool januaryGreetingPending,
                                   bool fizzworkTheme);
    ~OriginalTargetAnimationBackend() override;
    OriginalTargetAnimationBackend(const OriginalTargetAnimationBackend&) = delete;
    OriginalTargetAnimationBackend& operator=(const OriginalTargetAnimationBackend&) = delete;

    TargetAnimationBackendKind Kind() const override { return TargetAnimationBackendKind::Original; }
    const MawbitSkinDefinition* SkinDefinition() const override { return nullptr; }
    Framework::Visual::BaseElement* RootElement() const override;
    void Initialize(Framework::Visual::ITimelineDelegate* delegate) override;
    bool IsJanuaryVariant() const override { return january_; }
    void Play(TargetAnimationState state) override;
    void PlayBlink() override;
    // One of: the two base idles; the two Christmas idles at Christmas outside January; the two
    // Fizzwork idles in that theme. A draw outside the candidates takes the nearest one.
    void PlayRandomIdleVariant(const TargetRandomRange& randomRange) override;
    void SetSleepOverlayVisible(bool visible) override;
    void UpdateSleepOverlays(float dt) override;
    void SyncSleepOverlayPosition(float x, float y) override;
    // Only the idle loop and (on night levels) sleeping are ever reported as playing.
    bool IsPlaying(TargetAnimationState state) const override;
    float GetSleepPulseDelaySeconds() const override { return 0.35f; }
    void DrawSleepOverlays() override;
    void UpdateAdditionalOverlays(float dt) override;
    void SyncAdditionalOverlayPosition(float x, float y) override;

    // The Fizzwork theme's reaction to a tap.
    void PlayFizzworkTapIdle();
    bool IsFizzworkTheme() const { return fizzworkTheme_; }
    bool IsNightLevel() const { return nightLevel_; }
    bool GreetingStarted() const { return greetingStarted_; }

    CharAnimations& Sheets() const { return *sheets_; }
    Framework::Visual::Animation& BlinkOverlay() const { return *blink_; }
    // None without the January flag.
    Framework::Visual::Image* JanuaryHat() const { return hat_.get(); }
    // Overlay 0 or 1; none on day levels.
    Framework::Visual::Image* ZzzOverlay(int index) const;
    int ZzzStepIndex(int index) const { return zzzStep_[static_cast<std::size_t>(index)]; }

    // Moves the overlay through the Zzz table by dt and shows it as its step says.
    static void AdvanceZzzState(Framework::Visual::Image& overlay, int& step, float& elapsed, float dt);

private:
    void BuildSheets();
    void PlaySheet(std::string_view sheet, int id);

    std::unique_ptr<CharAnimations> sheets_;
    std::unique_ptr<Framework::Visual::Image> hat_;
    Framework::Visual::Animation* blink_ = nullptr; // a child of the base sheet
    std::array<std::unique_ptr<Framework::Visual::Image>, 2> zzz_;
    std::array<int, 2> zzzStep_{0, 4};
    std::array<float, 2> zzzElapsed_{0, 0};
    bool nightLevel_;
    bool christmas_;
    bool january_;
    bool januaryGreetingPending_;
    bool greetingStarted_ = false;
    bool fizzworkTheme_;
};

} // namespace Vinesnap::GameMain
