#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/conveyor_belt_visual.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

class Grab;

// A straight conveyor strip that carries the level objects lying on it. An automatic belt runs
// at a constant signed speed; a manual one moves while the player drags it, coasts after the
// release and then aligns itself so that no item hangs over an end. An item carried past an end
// comes back at the other, shrinking toward the ends.
//
// Local frame: origin at the belt's position (the centre of its start end), u along the belt from
// 0 to `length`, v across it from -beltWidth/2 to beltWidth/2; a positive angle turns the belt
// counter-clockwise on the y-down screen. The belt only looks at its items: the scene owns them
// and takes them off (through the belt set) before it retires one.
class ConveyorBelt : public Framework::Visual::BaseElement {
public:
    using MovedHandler = std::function<void(ConveyorBelt& belt)>;
    using HookWrappedHandler = std::function<void(Grab& hook)>;
    using ConveyorBeltVisual = GameMain::ConveyorBeltVisual;

    static constexpr float EndMargin = 18.0f;
    // A shift above this (units per update) counts as moving.
    static constexpr float MovingShift = 3.0f;
    static constexpr float ClickDistance = 45.0f;
    static constexpr float CoastingDecay = 0.75f;
    // Units per second.
    static constexpr float AlignmentSpeed = 240.0f;
    static constexpr float ItemGap = 6.0f;

    ConveyorBelt();
    ~ConveyorBelt() override;
    using FrameworkTypes::Dispose;

    // The index is not used. Angle in degrees; speed in units per second (automatic belts only).
    void InitializeBelt(int index, float x, float y, float length, float width, float angle, bool manual, float speed);

    Framework::Core::Vector VecToWorldSpace(float u, float v) const;
    Framework::Core::Vector ToLocalSpace(const Framework::Core::Vector& world) const;
    // The strip grown by r on every side, corners square.
    bool CollidesWithCircle(const Framework::Core::Vector& centre, float r) const;

    void BindObject(ITransporterItem& item);
    void Update(float dt) override;
    void MoveBoundObjects(float shift);

    bool OnPointerDown(float x, float y, int touchIndex);
    bool OnPointerMove(float x, float y, int touchIndex);
    bool OnPointerUp(float x, float y, int touchIndex);
    // A manual belt rests at once; an automatic one is left alone.
    void CancelDrag();

    static void PlayManualMoveSound();
    void StartAlignmentIfNeeded();
    void DistributeObjects(float dt);
    void PushObject(ITransporterItem& item, float position, float delta);
    static void ApplyItemScale(ITransporterItem& item, float scale);
    void BuildVisuals();
    // A picture of that quad of "obj_conveyor" anchored and parent-anchored at the alignment; none
    // (logged once) when the atlas cannot be had.
    static std::unique_ptr<Framework::Visual::Image> CreatePiece(int quad, std::int8_t alignment);

    // Seconds of a monotonic clock for lastTouchTime (default: the steady clock); none puts the
    // default back. Only the order of the times matters.
    static void SetMonotonicClock(std::function<double()> seconds);
    static double MonotonicSeconds();

    float length = 0.0f;
    // Across the strip (the element's own width is its extent along the belt).
    float beltWidth = 0.0f;
    float angleRadians = 0.0f;
    float cosAngle = 1.0f;
    float negSinAngle = 0.0f;
    float speed = 0.0f;
    bool isManual = false;
    // Displacement of this update; after a release also the coasting displacement per update.
    float shift = 0.0f;
    bool isMoving = false;
    int dragTouchIndex = -1;
    Framework::Core::Vector lastDragLocal;
    // When a pointer last took the belt; 0 until then.
    double lastTouchTime = 0.0;
    float clickDistance = 0.0f;
    bool alignPending = false;
    int alignDirection = 1;
    bool isSettled = false;
    float endMargin = EndMargin;
    // In binding order; not owned.
    std::vector<ITransporterItem*> items;
    // Owned by the belt's picture holder.
    ConveyorBeltVisual* visual = nullptr;
    MovedHandler movedHandler;
    HookWrappedHandler hookWrappedHandler;

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::GameMain
