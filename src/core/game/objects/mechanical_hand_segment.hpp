#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class Image;
class TiledImage;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class MechanicalHand;
class MechanicalHandSegment;

// The button at a rotatable segment's joint. Its zone is a circle round the joint, wherever the
// chain has turned the button's picture.
class MechanicalHandButton : public Framework::Visual::Button {
public:
    // Less than 90 from the joint of its segment.
    bool IsInTouchZoneXYforTouchDown(float touchX, float touchY, bool touchDown) override;

    MechanicalHandSegment* segment = nullptr;
};

// One straight piece of a mechanical hand: an arm from its joint along its own x, turned relative to
// the piece before it. The next segment, or the claw, hangs at its end as its child 0.
class MechanicalHandSegment : public Framework::Visual::BaseElement, public Framework::Visual::ITimelineDelegate {
public:
    static constexpr int TurnTimeline = 0;
    static constexpr float TurnSeconds = 0.25f;
    // A tap this long after a turn began queues one more turn; an earlier one is dropped.
    static constexpr float TurnRepeatSeconds = 0.125f;
    static constexpr int ButtonId = 0;

    MechanicalHandSegment();
    ~MechanicalHandSegment() override;
    using FrameworkTypes::Dispose;

    // The segment at the position in its parent, with its pictures, its button when rotatable and a
    // claw at its end that belongs to the hand.
    void InitWithPositionLengthAngleRotatable(const Framework::Core::Vector& position, float length, float angle,
                                              bool rotatable, MechanicalHand* owner);

    // A quarter turn from the whole degree it stands at, unless one is playing.
    void Rotate();
    // The turn ends; a queued turn follows.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;
    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void Update(float dt) override;
    // The base joint under everything, the arm in the segment's turn, the button or cap unturned,
    // then what hangs at the end.
    void Draw() override;

    float length = 0.0f;
    std::unique_ptr<Framework::Visual::Image> joint;
    std::unique_ptr<Framework::Visual::Image> cap;
    std::unique_ptr<Framework::Visual::TiledImage> arm;
    std::unique_ptr<MechanicalHandButton> rotateButton;
    MechanicalHand* hand = nullptr;
    // Degrees before this step's update, so the scene can turn a held candy by the difference.
    float previousRotation = 0.0f;
    float sinceTurnStart = 0.0f;
    float targetRotation = 0.0f;
    bool isRotatable = false;
    bool isFirst = false;
    bool turnRepeatArmed = false;
    bool turnQueued = false;
    Framework::Core::Vector endOffset;

protected:
    void Dispose(bool disposing) override;

private:
    // The joint, cap, arm and button stand at the segment's joint.
    void PlaceParts();
};

} // namespace Vinesnap::GameMain
