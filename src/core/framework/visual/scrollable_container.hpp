#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"

#include <array>
#include <memory>
#include <vector>

namespace Vinesnap::Framework::Visual {

class ScrollableContainer;

// Hears where a scrollable is heading and where it arrived.
class IScrollableContainerProtocol {
public:
    virtual ~IScrollableContainerProtocol() = default;
    virtual void ScrollableContainerreachedScrollPoint(ScrollableContainer* container, int index) = 0;
    virtual void ScrollableContainerchangedTargetScrollPoint(ScrollableContainer* container, int index) = 0;
};

// A clipped viewport over one content element (the container) that the pointer drags. After a
// release the content coasts with the measured velocity, decaying; past an edge it springs back
// (where bouncing is allowed); it can snap to a list of scroll points. Touches for the content's
// buttons are held back for `touchDelay`, so that a drag does not press a button while a quick tap
// still reaches it. Scroll points are container positions (0 or negative offsets); the scroll range
// on an axis is [own size - container size, 0]. Game thread only.
class ScrollableContainer : public BaseElement {
public:
    static constexpr int SampleCount = 5;
    static constexpr Core::Vector NoTouch{-1000, -1000};

    BaseElement* container = nullptr; // child 0, owned through the child table
    IScrollableContainerProtocol* delegate = nullptr;
    std::vector<Core::Vector> scrollPoints;
    int scrollPointsCount = -1; // snapping only when positive
    int targetScrollPoint = -1;
    int lastTargetScrollPoint = -1;
    float scrollPointSpeedFactor = 0;
    bool movingToScrollPoint = false;
    bool snapWhileCoasting = false;
    bool bounceX = false, bounceY = false;
    bool resetScrollOnShow = true;
    float touchDelay = 0.5f; // seconds; 0 passes touches at once
    float minFlickSpeed = -1;
    float deceleration = 3.0f;
    float stopSpeed = 12.0f;
    float tapMoveTolerance = 5.0f;
    float maxMoveStep = 640.0f;
    bool stopOnChildTouchDown = false, stopOnChildTouchMove = false, stopOnChildTouchUp = false;
    bool cancelChildTouchOnDrag = false;
    int touchState = 0; // 0 idle, 1 touched, 2 dragging
    float touchDownDelayLeft = 0, touchUpDelayLeft = 0;
    bool touchPassedToChilds = false;
    Core::Vector delayedTouch{0, 0};
    Core::Vector dragSinceDown{0, 0};
    Core::Vector lastTouch = NoTouch;
    Core::Vector velocity{0, 0}; // units per second
    std::array<Core::Vector, SampleCount> sampleMoves{};
    std::array<float, SampleCount> sampleTimes{};
    int sampleIndex = 0;
    Core::Vector sampleMove{0, 0};

    ScrollableContainer();
    ~ScrollableContainer() override;
    using FrameworkTypes::Dispose;

    ScrollableContainer* InitWithWidthHeightContainer(float viewWidth, float viewHeight,
                                                      std::unique_ptr<BaseElement> content);

    // Children go to the container and sit at its top-left.
    int AddChild(std::unique_ptr<BaseElement> child) override;
    int AddChildwithID(std::unique_ptr<BaseElement> child, int id) override;
    bool RemoveChildWithID(int id) override;
    void RemoveChild(BaseElement* child) override;
    BaseElement* GetChild(int id) const override;
    int ChildsCount() const override;

    Core::Vector GetScroll() const;
    Core::Vector GetMaxScroll() const;
    void SetScroll(const Core::Vector& scroll);
    // An index outside the scroll points is logged and ignored.
    void PlaceToScrollPoint(int index);
    void HandleMouseWheel(int delta);
    void Show() override;

    void Update(float dt) override;
    void Draw() override;
    void PostDraw() override;
    bool OnTouchDownXY(float touchX, float touchY) override;
    bool OnTouchMoveXY(float touchX, float touchY) override;
    bool OnTouchUpXY(float touchX, float touchY) override;

    // The move actually made, clamped to the scroll range on an axis without bouncing.
    Core::Vector MoveContainerBy(const Core::Vector& delta);
    void MoveToPointDeltaSpeed(const Core::Vector& target, float dt, float speed);
    void CalculateNearsetScrollPointInDirection(const Core::Vector& direction);
    void CloseVelocitySample(float dt);
    void ResetVelocitySamples();
    Core::Vector MeasureReleaseVelocity() const;

protected:
    void Dispose(bool disposing) override;

private:
    Core::Vector ContainerPosition() const;
    void SetContainerPosition(const Core::Vector& position);
    // (own size - container size) on each axis.
    Core::Vector MinimumPosition() const;
    // Starts the approach to the point chosen for the direction; none when no point qualifies.
    void StartApproach(const Core::Vector& direction);
};

} // namespace Vinesnap::Framework::Visual
