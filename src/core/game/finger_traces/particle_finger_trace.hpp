#pragma once

#include "core/game/finger_traces/finger_particles.hpp"
#include "core/game/finger_traces/finger_trace.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::GameMain {

// A trail that shoots particles backwards from the finger while it moves: each new segment keeps
// the emitters going for the hold time, and the average of the latest segment directions gives the
// head angle the particles fly away from.
class ParticleFingerTrace : public FingerTrace {
public:
    const std::vector<std::unique_ptr<FingerParticles>>& Emitters() const { return emitters_; }
    // Direction of the recent motion, degrees.
    float get_HeadAngle() const { return headAngle_; }
    const std::vector<Framework::Core::Vector>& Directions() const { return directions_; }

protected:
    ParticleFingerTrace(std::vector<std::unique_ptr<FingerParticles>> emitters, float holdTime, float emissionRate,
                        float segmentLife, int directionWindow);

    void AddSegment(float x1, float y1, float x2, float y2) override;
    void UpdateCore(float dt) override;
    void ResetCore() override;
    void BuildSnapshot(std::vector<Framework::Core::Vector>& points,
                       std::vector<FingerTraceSpritePose>& sprites) override;

    virtual void OnSegmentAdded(Framework::Core::Vector start, Framework::Core::Vector end,
                                Framework::Core::Vector delta);
    virtual void OnHeadStateUpdated(Framework::Core::Vector average);
    virtual void OnReset();
    // The kind's own sprites, drawn above the particles.
    virtual void AppendSprites(std::vector<FingerTraceSpritePose>& sprites);
    virtual void AppendSampledPoints(std::vector<Framework::Core::Vector>& points) = 0;

    // The start of every segment, then the end of the last one; nothing without segments.
    void AppendSegmentEndpoints(std::vector<Framework::Core::Vector>& points) const;

    void Dispose(bool disposing) override;

private:
    void RefreshHeadState();

    std::vector<Framework::Core::Vector> directions_;
    std::vector<std::unique_ptr<FingerParticles>> emitters_;
    float holdTime_;
    float emissionRate_;
    float segmentLife_;
    int directionWindow_;
    float emissionTimer_ = 0;
    float headAngle_ = 0;
};

} // namespace Vinesnap::GameMain
