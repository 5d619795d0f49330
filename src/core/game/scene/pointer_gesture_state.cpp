#include "core/game/scene/pointer_gesture_state.hpp"

#include "core/framework/helpers/mover.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Vector;

namespace {

// Enough for the segments one fast swipe keeps alive, so that a swipe does not allocate.
constexpr std::size_t ReservedCuts = 32;

} // namespace

PointerGestureState::PointerGestureState(std::unique_ptr<FingerTrace> trace) : trace_(std::move(trace)) {
    Cuts.reserve(ReservedCuts);
}

void PointerGestureState::Begin(const Vector& screen, const Vector& world) {
    if (IsActive) {
        return;
    }
    IsActive = true;
    Current = screen;
    Origin = world;
    TraceStarted = false;
}

bool PointerGestureState::Move(const Vector& screen, const Vector& world, Vector& previous) {
    previous = Current;
    if (!IsActive) {
        return false;
    }
    Current = screen;
    if (trace_ != nullptr) {
        if (!TraceStarted) {
            const float dx = world.x - Origin.x;
            const float dy = world.y - Origin.y;
            TraceStarted = dx * dx + dy * dy >= TraceStartDistanceSquared;
        }
        if (TraceStarted) {
            trace_->Append(world);
        }
    }
    return true;
}

void PointerGestureState::End() {
    IsActive = false;
    if (TraceStarted) {
        if (trace_ != nullptr) {
            // The segments stay and fade; the next sample starts a new stroke.
            trace_->set_IsStroking(false);
            trace_->RefreshSnapshot();
        }
        TraceStarted = false;
    }
}

void PointerGestureState::Reset() {
    End();
    Current = Vector(0, 0);
    Origin = Vector(0, 0);
    Cuts.clear();
    if (trace_ != nullptr) {
        trace_->Reset();
    }
}

void PointerGestureState::UpdateVisuals(float dt) {
    // By index: a spent segment is removed and the next one is visited at the same index.
    for (std::size_t i = 0; i < Cuts.size();) {
        if (Framework::Helpers::Mover::MoveVariableToTarget(Cuts[i].Color.a, 0.0f, CutFadeSpeed, dt)) {
            Cuts.erase(Cuts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (trace_ != nullptr) {
        trace_->Update(dt);
    }
}

} // namespace Vinesnap::GameMain
