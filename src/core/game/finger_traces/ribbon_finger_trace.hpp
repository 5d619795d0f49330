#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/game/finger_traces/particle_finger_trace.hpp"

#include <array>
#include <optional>
#include <vector>

namespace Vinesnap::GameMain {

// A particle trail with a tapering coloured ribbon laid along one Bezier curve through the stroke's
// points, and an optional glow sprite just behind the finger. The ribbon is thinnest at its oldest
// end, widest just behind the finger and pinched again at the newest point.
class RibbonFingerTrace : public ParticleFingerTrace {
public:
    // Particles and glow, then the ribbon over them; the renderer is left at opaque white with
    // blending (1, 771).
    void Draw() override;

    // The colour at t, 0 at the ribbon's tail and 1 at its head.
    virtual Framework::Core::RGBAColor GetRibbonColor(float t) const = 0;

    float get_GlowAlpha() const { return glowAlpha_; }
    Framework::Core::Vector get_GlowPosition() const { return glowPosition_; }

    // The ribbon's points: 2n - 1 samples of the curve through n control points (the start of every
    // segment, then the end of the last); false with nothing added for fewer than 2 control points.
    bool TryBuildRibbonGeometry(std::vector<Framework::Core::Vector>& points);
    // The direction along a point list at i (central difference inside, one-sided at the ends).
    static Framework::Core::Vector GetPointDirection(const std::vector<Framework::Core::Vector>& points, std::size_t i);

protected:
    RibbonFingerTrace(std::vector<std::unique_ptr<FingerParticles>> emitters, float holdTime, float emissionRate,
                      float segmentLife, int directionWindow, std::optional<int> glowQuad, float glowOffset,
                      float baseHalfWidth, float halfWidthGrowth);

    void OnSegmentAdded(Framework::Core::Vector start, Framework::Core::Vector end,
                        Framework::Core::Vector delta) override;
    void OnHeadStateUpdated(Framework::Core::Vector average) override;
    void OnReset() override;
    void AppendSprites(std::vector<FingerTraceSpritePose>& sprites) override;
    void AppendSampledPoints(std::vector<Framework::Core::Vector>& points) override;

    // Draws the snapshot's ribbon points as one coloured triangle strip.
    void DrawRibbon();

private:
    // The point of the Bezier curve through all control points at t.
    Framework::Core::Vector EvaluateCurve(float t);

    std::vector<Framework::Core::VertexPositionColor> vertices_;
    std::vector<Framework::Core::Vector> controlPoints_;
    std::array<std::vector<float>, 2> xs_; // work rows of the curve evaluation
    std::array<std::vector<float>, 2> ys_;
    float glowOffset_;
    float baseHalfWidth_;
    float halfWidthGrowth_;
    float glowAlpha_ = 0;
    std::optional<int> glowQuad_;
    Framework::Core::Vector glowPosition_;
};

} // namespace Vinesnap::GameMain
