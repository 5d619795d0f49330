#pragma once

#include "core/framework/core/seeded_random.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <memory>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class AnimationsPool;
class FlashXmlOneShotEffect;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// The full-screen overlay of frozen time: a frame round the visible area and bursts of waves
// running along its four edges. The scene keeps it on the visible area, updates it every step and
// draws it over the level; it fades in when time freezes and out when time runs again.
class PauseSwitcherWaves : public Framework::Visual::BaseElement, public Framework::Visual::ITimelineDelegate {
public:
    static constexpr std::string_view WaveFile = "fx_pause.xml";
    static constexpr int FadeInTimeline = 0;
    static constexpr int FadeOutTimeline = 1;
    static constexpr int WaveAnimation = 0;
    // Real seconds between bursts, and how fast the overlay runs.
    static constexpr float BurstSeconds = 0.8f;
    static constexpr float Pace = 0.8f;
    static constexpr int FrameQuad = 2;
    static constexpr int InnerFrameQuad = 3;

    PauseSwitcherWaves();
    ~PauseSwitcherWaves() override;
    using FrameworkTypes::Dispose;

    // A hidden overlay of the size; the waves come from the file, and without a readable one (a
    // Warning) the overlay only fades its frame.
    static std::unique_ptr<PauseSwitcherWaves> Create(float width, float height, std::string_view waveFile = WaveFile);

    void AddFadeTimelines();
    // The new (rounded) size; live waves keep to their edges and the frame spans it.
    void Resize(float newWidth, float newHeight);
    void ReflowActiveWaves(int oldWidth, int oldHeight);
    // Everything runs at 80 % speed; a burst of waves every 0.8 s of real time.
    void Update(float dt) override;
    // 5 along the bottom, 5 along the top, 8 down the left side and 8 down the right side.
    void CreateWaves();
    // A whole number from 0 to the value (cut to a whole number), both included.
    int RandomUpTo(float value);
    void FadeIn();
    void FadeOut();

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // Once faded out the overlay hides.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    // Children of the overlay.
    Framework::Visual::AnimationsPool* pool = nullptr;
    Framework::Visual::Image* frame = nullptr;
    // A child of the frame.
    Framework::Visual::Image* innerFrame = nullptr;
    std::unique_ptr<Framework::Visual::FlashXmlOneShotEffect> waveEffect;
    Framework::Core::SeededRandom random;
    float waveTimer = 0.0f;

protected:
    void Dispose(bool disposing) override;

private:
    // The waves are placed on the overlay's own edges, wherever the overlay stands.
    void FollowOrigin();
};

} // namespace Vinesnap::GameMain
