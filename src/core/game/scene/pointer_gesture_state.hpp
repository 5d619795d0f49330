#pragma once

#include "core/framework/core/vector.hpp"
#include "core/game/finger_traces/finger_trace.hpp"
#include "core/game/scene/finger_cut.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::GameMain {

// The gesture of one touch slot with its finger trail and its live swipe segments. The scene keeps
// one per slot for its whole life; a level start resets them.
class PointerGestureState {
public:
    // Segments fade out at this rate of alpha per second: seven fixed steps of 0.016 s.
    static constexpr float CutFadeSpeed = 10.0f;
    // The trail starts once the pointer is this far (squared world units) from the press.
    static constexpr float TraceStartDistanceSquared = 100.0f;

    explicit PointerGestureState(std::unique_ptr<FingerTrace> trace);

    // The selected trail; none only where a test gives none.
    FingerTrace* Trace() const { return trace_.get(); }

    // Starts following a press, unless one is followed already.
    void Begin(const Framework::Core::Vector& screen, const Framework::Core::Vector& world);
    // previous is the last screen position (also when inactive); false when no press is followed.
    bool Move(const Framework::Core::Vector& screen, const Framework::Core::Vector& world,
              Framework::Core::Vector& previous);
    // The press ends; its segments stay and fade out on their own.
    void End();
    // Ends the gesture and forgets its points, segments and trail.
    void Reset();
    // Fades the segments (dropping the spent ones) and ages the trail.
    void UpdateVisuals(float dt);

    // Oldest first.
    std::vector<FingerCut> Cuts;
    bool IsActive = false;
    bool TraceStarted = false;
    // Screen design units.
    Framework::Core::Vector Current;
    // World units.
    Framework::Core::Vector Origin;

private:
    std::unique_ptr<FingerTrace> trace_;
};

} // namespace Vinesnap::GameMain
