#pragma once

#include "core/framework/core/vertex_types.hpp"
#include "core/game/finger_traces/finger_particles.hpp"
#include "core/game/finger_traces/finger_trace.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vinesnap::GameMain {

// The stroke as a flickering electric bolt: cut into pieces of about 112 units, each a textured
// quad that widens towards the finger, with artwork that changes every 0.06 s, a glow at the finger
// and sparks behind it. The whole bolt is one indexed triangle list with one texture.
class LightningFingerTrace : public FingerTrace {
public:
    // One piece of the bolt; it is 1.25 times its chord, so neighbours overlap.
    struct LightningQuad {
        int QuadIndex = 0;
        Framework::Core::Vector Start;
        Framework::Core::Vector End;
        Framework::Core::Vector BottomLeft;  // Start + half-width normal
        Framework::Core::Vector BottomRight; // Start - half-width normal
        Framework::Core::Vector TopLeft;     // End + half-width normal
        Framework::Core::Vector TopRight;    // End - half-width normal
        Framework::Core::Vector Center;      // midpoint of the chord
    };

    static constexpr float PieceLength = 112;
    // The bolt's indices are 16-bit (4i .. 4i + 3 for piece i): more pieces would wrap them.
    static constexpr int MaxPieces = 8191;
    static constexpr int BodyVariantCount = 10;

    LightningFingerTrace();
    ~LightningFingerTrace() override;

    void Draw() override;

    // The pieces of the current segments: none below 2 segments or before the first flicker.
    const std::vector<LightningQuad>& BuildLightningQuads();

    int get_HeadVariant() const { return headVariant_; }
    const std::array<int, BodyVariantCount>& BodyVariants() const { return bodyVariants_; }
    float get_GlowAlpha() const { return glowAlpha_; }
    float get_HeadAngle() const { return headAngle_; }
    const FingerParticles& Sparks() const { return *sparks_; }

protected:
    void AddSegment(float x1, float y1, float x2, float y2) override;
    void UpdateCore(float dt) override;
    void ResetCore() override;
    void BuildSnapshot(std::vector<Framework::Core::Vector>& points,
                       std::vector<FingerTraceSpritePose>& sprites) override;

    void Dispose(bool disposing) override;

private:
    void DrawLightningBody();
    void FillBodyVariants();
    void ResetVariants();
    void EnsureGlowImage();
    void EnsureBuffers(std::size_t pieces);
    void BuildPiece(int k, Framework::Core::Vector s, Framework::Core::Vector e);

    std::unique_ptr<FingerParticles> sparks_;
    std::vector<Framework::Core::Vector> directions_;
    std::array<int, BodyVariantCount> bodyVariants_;
    std::unique_ptr<Framework::Visual::Image> glowImage_;
    std::vector<Framework::Core::VertexPositionColorTexture> vertices_;
    std::vector<std::uint16_t> indices_;
    std::vector<LightningQuad> quads_;
    std::vector<FingerTraceSpritePose> sparkPoses_;
    int headVariant_ = -1;
    float emissionTimer_ = 0;
    float variantTimer_ = 0;
    float headAngle_ = 0;
    float glowAlpha_ = 0;
};

} // namespace Vinesnap::GameMain
