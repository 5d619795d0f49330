#pragma once

#include "core/game/scene/scene_service_stand_ins.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// The gesture of one touch slot with its finger trail. The scene keeps one per slot for its whole
// life; a level start resets them.
class PointerGestureState {
public:
    explicit PointerGestureState(std::unique_ptr<FingerTrace> trace) : trace_(std::move(trace)) {}

    // None when the selected trail draws nothing.
    FingerTrace* Trace() const { return trace_.get(); }
    // Ends the gesture and forgets its points and swipe segments (a slot holds none yet between
    // levels: the touch handling fills them).
    void Reset() {}

private:
    std::unique_ptr<FingerTrace> trace_;
};

} // namespace Vinesnap::GameMain
