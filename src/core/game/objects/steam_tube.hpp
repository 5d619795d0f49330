#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <memory>

namespace Vinesnap::Helpers {
class DelayedDispatcher;
}
namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

// A pipe that blows a column of steam out of its mouth without pause; a tap on its valve cycles the
// steam through three powers, each with its own column height and number of puffs. The middle
// column of puffs is drawn behind the level's objects with the pipe, the two side columns over
// them. The scene owns the tubes, routes the taps and lifts what is in the column; a belt carries
// them and scales the whole tube.
class SteamTube : public Framework::Visual::BaseElement,
                  public Framework::Visual::ITimelineDelegate,
                  public ITransporterItem,
                  public ITransporterBindAware,
                  public ITransporterScaleAware {
public:
    static constexpr int BodyQuad = 0;
    static constexpr int ValveQuad = 1;
    // The valve's half turns: forward for a stronger steam, backward when it drops to the least.
    static constexpr int ValveForwardTimeline = 0;
    static constexpr int ValveBackwardTimeline = 1;
    static constexpr int PuffFloatTimeline = 0;
    static constexpr int PuffFrameTimeline = 0;
    // A puff rises in this long and every column of puffs starts over in it.
    static constexpr float PuffSeconds = 0.6f;

    SteamTube();
    ~SteamTube() override;
    using FrameworkTypes::Dispose;

    // The pipe centred on the point, turned by the angle (degrees), every size times the level's
    // coordinate scale, blowing at the least power. False (logged) without its atlas.
    bool InitWithPositionAngle(const Framework::Core::Vector& position, float angle, float levelScale);

    // The column height of the power, times the scale: 32.9, 94 or 141.
    float GetCurrentHeight() const;
    // The same with a wobble of one scale unit.
    float GetCurrentHeightModulated() const;
    // New puffs for the power, staggered over 0.6 s; the old ones finish their rise and go.
    void AdjustSteam();
    // Starts a puff's holder floating and its frames running.
    static void StartPuffFloatingAndAnimation(Framework::Visual::BaseElement& holder);

    // A tap within 40 x scale of the valve (world coordinates) moves the power on, with its sound,
    // new puffs and a valve turn unless one still plays; false, and nothing changes, farther away.
    bool OnTouchDownXY(float touchX, float touchY) override;
    void Update(float dt) override;
    // The pipe, the valve and the middle column in the tube's transform.
    void DrawBack();
    // The side columns in the tube's transform, for the pass over the level's objects.
    void DrawFront();

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // A finished puff leaves its column.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    // Conveyor belt contract.
    LevelObjectKind Kind() const override { return LevelObjectKind::SteamTube; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    float PositionOnTransporter() const override { return positionOnTransporter; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter = position; }
    // Down the pipe from its mouth, turned with it.
    Framework::Core::Vector BindPoint() const override;
    void SetBindPoint(const Framework::Core::Vector& point) override;
    float CollisionRadius() const override { return 52.5f; }
    float MinScale() const override { return 0.7f; }
    float MaxScale() const override { return 1.0f; }
    void SetTransporterScale(float scaleOnBelt) override { transporterScale = scaleOnBelt; }
    void SetIsDrawnByTransporter(bool drawn) override { isDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }
    ITransporterScaleAware* AsScaleAware() override { return this; }
    void WillBind() override { isDrawnByTransporter = true; }

    // The level's coordinate scale.
    float scale = 1.0f;
    std::unique_ptr<Helpers::DelayedDispatcher> dispatcher;
    // Children of the tube.
    Framework::Visual::Image* body = nullptr;
    Framework::Visual::Image* valve = nullptr;
    Framework::Visual::BaseElement* backPuffs = nullptr;
    Framework::Visual::BaseElement* frontPuffs = nullptr;
    float positionOnTransporter = 0.0f;
    float transporterScale = 1.0f;
    // 0, 1 or 2.
    int power = 0;
    // Seconds since the power last changed.
    float wobbleTime = 0.0f;
    bool isDrawnByTransporter = false;

protected:
    void Dispose(bool disposing) override;

private:
    Framework::Core::Vector BindOffset() const;
    void AddPuff(int index, int count);
};

} // namespace Vinesnap::GameMain
