/*
 * Drives a set of particle emitters from the segments of a stroke. A new segment records its
 * direction, restarts the hold timer and moves the emitters to its end. Each update turns the
 * timer into an emission rate and the directions into a head angle, and only then advances the
 * emitters. Derived trails add their own behaviour through hooks that run after the shared state
 * has been set.
 */
#include "core/game/finger_traces/particle_finger_trace.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;

// Takes ownership of the emitters. Every entry must be non-null, because the loops below
// dereference them without a test.
ParticleFingerTrace::ParticleFingerTrace(std::vector<std::unique_ptr<FingerParticles>> emitters, float holdTime,
                                         float emissionRate, float segmentLife, int directionWindow)
    : emitters_(std::move(emitters)), holdTime_(holdTime), emissionRate_(emissionRate), segmentLife_(segmentLife),
      directionWindow_(directionWindow) {
    directions_.reserve(static_cast<std::size_t>(directionWindow > 0 ? directionWindow + 1 : 1));
}

void ParticleFingerTrace::Dispose(bool disposing) {
    if (disposing) {
        for (auto& emitter : emitters_) {
            emitter->Dispose();
        }
    }
    // The emitters are disposed before the base class, while this object's own state is still
    // whole.
    FingerTrace::Dispose(disposing);
}

void ParticleFingerTrace::AddSegment(float x1, float y1, float x2, float y2) {
    const Vector start(x1, y1);
    const Vector end(x2, y2);
    const Vector delta(x2 - x1, y2 - y1);
    emissionTimer_ = holdTime_;
    AppendSegment({start, end, segmentLife_});
    directions_.push_back(delta);
    for (auto& emitter : emitters_) {
        emitter->position = end;
    }
    // Called last, so an override already finds the segment appended and the emitters moved.
    OnSegmentAdded(start, end, delta);
}

void ParticleFingerTrace::UpdateCore(float dt) {
    // The timer may run below zero; only its sign matters. With a hold time of 0.1 and steps of
    // 0.04 it goes 0.06, 0.02, -0.02, so the third update stops emission.
    emissionTimer_ -= dt;
    const float rate = emissionTimer_ > 0 ? emissionRate_ : 0.0f;
    for (auto& emitter : emitters_) {
        emitter->emissionRate = rate;
    }
    // Must come before the emitters' Update, so that they advance with the current base angle.
    RefreshHeadState();
    for (auto& emitter : emitters_) {
        emitter->Update(dt);
    }
}

void ParticleFingerTrace::RefreshHeadState() {
    // A negative window is raised to 0 first, since casting it to size_t would give a huge count.
    const Vector average = AverageOfLatest(directions_, static_cast<std::size_t>(std::max(directionWindow_, 0)));
    // An average of (1, 1) gives 45 degrees, and so a base angle of 225. A zero average gives 0.
    headAngle_ = std::atan2(average.y, average.x) * 180.0f / 3.1415927f;
    // The particles fly away behind the finger.
    for (auto& emitter : emitters_) {
        emitter->baseAngle = headAngle_ + 180.0f;
    }
    OnHeadStateUpdated(average);
}

void ParticleFingerTrace::ResetCore() {
    directions_.clear();
    for (auto& emitter : emitters_) {
        emitter->Clear();
    }
    // With the timer at 0, the next update sets the rate to 0 until a new segment arrives.
    emissionTimer_ = 0;
    headAngle_ = 0;
    OnReset();
}

void ParticleFingerTrace::BuildSnapshot(std::vector<Vector>& points, std::vector<FingerTraceSpritePose>& sprites) {
    AppendSampledPoints(points);
    for (const auto& emitter : emitters_) {
        emitter->AppendSprites(sprites);
    }
    AppendSprites(sprites);
}

// Three segments give four points. Only the starts and the last end are used, which relies on each
// segment beginning where the one before it ended.
void ParticleFingerTrace::AppendSegmentEndpoints(std::vector<Vector>& points) const {
    const auto& segments = Segments();
    if (segments.empty()) {
        return;
    }
    for (const FingerTraceSegment& segment : segments) {
        points.push_back(segment.Start);
    }
    points.push_back(segments.back().End);
}

void ParticleFingerTrace::OnSegmentAdded(Vector, Vector, Vector) {}

void ParticleFingerTrace::OnHeadStateUpdated(Vector) {}

void ParticleFingerTrace::OnReset() {}

void ParticleFingerTrace::AppendSprites(std::vector<FingerTraceSpritePose>&) {}

} // namespace Vinesnap::GameMain
