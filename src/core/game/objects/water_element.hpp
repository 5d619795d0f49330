#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Helpers {
class DelayedDispatcher;
}
namespace Vinesnap::Framework::Visual {
class AnimationsPool;
}

namespace Vinesnap::GameMain {

class ScissorElement;
class WaterBubbles;

// The water that fills the bottom of a level: one element spanning the level, with a back layer
// drawn behind the level's objects and a front layer over them, blinking light shafts, a wandering
// spot light, rising bubbles and splashes. The scene makes it, moves its level as it drains and
// applies its forces; after Dispose it ignores every call.
class WaterElement : public Framework::Visual::Image, public Framework::Visual::ITimelineDelegate {
public:
    static constexpr int BottomQuad = 0;
    static constexpr int SurfaceQuad = 1;
    static constexpr int BackWaveQuad = 2;
    static constexpr int FrontWaveQuad = 3;
    static constexpr int SpotQuad = 6;
    static constexpr int ShaftQuad = 7;
    static constexpr int Shafts = 11;
    static constexpr int BubbleCapacity = 40;
    static constexpr int SplashDrops = 10;
    // The shafts fade in and out on timeline 0, after the wait of timeline 1.
    static constexpr int FadeTimeline = 0;
    static constexpr int WaitTimeline = 1;
    // The waves scroll this many units a second.
    static constexpr float WaveSpeed = 100.0f;
    // The design screen's width and the lowest the bottom band ever sits.
    static constexpr float ScreenWidth = 2560.0f;
    static constexpr float ScreenBottom = 1440.0f;

    WaterElement();
    ~WaterElement() override;
    using FrameworkTypes::Dispose;

    // The water, or none with a Warning when it cannot be made (no "water_tile" atlas, or any
    // failure on the way).
    static std::unique_ptr<WaterElement> CreateWithWidthHeight(float width, float height);
    // A level's water of the height: at least the screen wide, at the left edge of a wider map
    // (else at 0), its top the height above the map's bottom.
    static std::unique_ptr<WaterElement> CreateForLevel(float waterHeight, float mapLeft, float mapWidth,
                                                        float mapBottom);
    // Width and height are cut to whole units (a number that is not finite gives 0). False without
    // the atlas.
    bool InitWithWidthHeight(float width, float height);

    // A shaft of light at x, fading in to the colour, holding and fading out after a random wait.
    static std::unique_ptr<Framework::Visual::Image>
    CreateLightWithXPosquadalphaColordelegate(float x, int quad, const Framework::Core::RGBAColor& colour,
                                              Framework::Visual::ITimelineDelegate* delegate);
    static void Selector_playFirstTimeline(void* element);

    void Update(float dt) override;
    // The same as DrawFront.
    void Draw() override;
    // The bottom band and the back wave, behind the level's objects.
    void DrawBack();
    // The surface, the light and bubbles over it and the front wave, over the level's objects.
    void DrawFront();

    // The water covers the span from left to right and down to bottom (world units).
    void RelayoutCoverage(float left, float right, float bottom);
    // The bubbles' clip follows the water on the screen.
    void RelayoutViewportClip(const Framework::Core::Vector& camera, float scale);
    // A tap in the water lets three bubbles rise from it.
    void AddParticlesAtXY(float tapX, float tapY);
    // A splash of drops at the point.
    void AddWaterParticlesAtXY(float splashX, float splashY);

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // A shaft that faded out starts again 0 to 1 s later; the spot also moves.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    bool IsDisposed() const { return disposed; }

    bool disposed = false;
    // In the clip inside the pool.
    WaterBubbles* bubbles = nullptr;
    // Children of the water.
    Framework::Visual::AnimationsPool* pool = nullptr;
    ScissorElement* bubbleClip = nullptr;
    std::unique_ptr<Helpers::DelayedDispatcher> dispatcher;
    Framework::Visual::Image* spot = nullptr;
    std::vector<Framework::Visual::Image*> lights;
    float frontScroll = 0.0f;
    float backScroll = 0.0f;
    Framework::Core::Vector surfaceSize;
    Framework::Core::Vector bottomSize;
    Framework::Core::Vector frontWaveSize;
    Framework::Core::Vector backWaveSize;

protected:
    void Dispose(bool disposing) override;

private:
    int RandomSpotX() const;
};

// Whether a point lies under the water's surface: below it however deep, and up to the radius
// beyond either side.
class WaterSubmersion {
public:
    WaterSubmersion() = delete;
    static bool IsSubmerged(float x, float y, float waterX, float waterY, float waterWidth, float radius);
};

} // namespace Vinesnap::GameMain
