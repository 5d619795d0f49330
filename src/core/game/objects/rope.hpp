#pragma once

#include "core/framework/core/quads.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/physics/constraint_system.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Vinesnap::GameMain {

// The rope: a chain of constrained points from a head (pinned at a hook, or the first candy of a
// candy-linking rope) to a tail (a candy or candy-like body). Links are rope points of weight 0.02
// held one link length apart; the tail's own segment holds the remainder of the length.
//
// A cut is started by the scene writing cutLink, fadeLeft (2 s) and cutPending; the next steps
// split the chain there once less than 1.95 s of fade is left and let both pieces fade out. The
// rope stays one object with one parts list: the break is the first point without a constraint to
// the point before it.
//
// The rope owns its link points and the head or tail it created, never a candy's point. It watches
// the points it does not own: one destroyed before the rope leaves the rope (and its parts) as it
// goes, so a rope and the candy it holds may be torn down in either order.
class Bungee : public Framework::Physics::ConstraintSystem, private Framework::Physics::PointWatcher {
public:
    static constexpr int RelaxationPasses = 30;
    static constexpr float LinkWeight = 0.02f;
    static constexpr float OwnTailWeight = 1.0f;
    // Weight of every piece of a cut rope, so the pieces no longer weigh on the candy or hook.
    static constexpr float LooseWeight = 0.00001f;
    static constexpr float CutFadeSeconds = 2.0f;
    // The chain splits once the fade has less than this left (about 0.05 s after the cut).
    static constexpr float SplitFadeLeft = 1.95f;
    // Longest rope made at once, in design units: the level file may ask for more, which would
    // fill memory with links. Wheels stop lengthening far below this.
    static constexpr float MaxLength = 10000.0f;
    // The world step a cut fades by when the rope is stepped with no time (a level with no rope
    // speed), so that a cut rope still splits and disappears.
    static constexpr float FadeFallbackStep = 0.016f;

    Bungee();
    ~Bungee() override;

    // The link length of the level's model (105 classic, 90 mobile).
    static float RopeRestLength();

    // Builds the chain straight from the head to the tail, as long as length: full links from the
    // head, the tail's segment holding the rest. A given point is used as it is (and moved to its
    // coordinates); a missing head or tail is created and owned. A length that is negative, not a
    // number or beyond MaxLength is brought into range with a warning.
    Bungee* InitWithHeadAtXYTailAtTXTYandLength(Framework::Physics::ConstrainedPoint* headPoint, float headX,
                                                float headY, Framework::Physics::ConstrainedPoint* tailPoint,
                                                float tailX, float tailY, float length);

    // Cut fade and split, one integration of the rope's own points, then the relaxation passes.
    void Update(float dt, float speedFactor);

    // Lengthens the rope at the tail end; new links start at the link before the tail.
    void Roll(float length);
    // The same, each new link placed at the previous one plus offset.
    void RollplacingWithOffset(float length, const Framework::Core::Vector& offset);
    // Shortens the rope at the tail end and answers the part of length it did not take. The rope
    // never loses its head: what would take the last link before the head is left untaken.
    float RollBack(float length);
    // Sum of the truncated distances between consecutive points.
    int GetLength() const;

    // Splits the chain after the point at index; an index outside 0 .. points - 2 is refused with
    // a warning and leaves the rope as it is.
    void RemovePart(int index);
    // Shifts the whole rope so that the head lands on the position.
    void MoveAnchor(const Framework::Core::Vector& position);
    // The rope's end goes to another point that others own (two candy halves joined into one); the
    // constraint towards the rope is the caller's.
    void ReplaceTail(Framework::Physics::ConstrainedPoint* point);

    using ConstraintSystem::Dispose;
    void Dispose(bool disposing) override;

    // Draws the rope (both pieces of a cut one) and records the drawn curve in drawPts. The curve
    // is computed also when nothing can be drawn (no render back-end), so that what walks it
    // (spiders, the pointer's hit test) works the same headless.
    void Draw() override;

    // 0-3 by how far a first segment of that length is stretched beyond the link length.
    static int StretchLevelFor(float length);
    // 1 while intact or about to split; then fading over the 1.95 s after the split.
    float GetCutFadeAlpha() const;
    static std::uint32_t HashChainSprite(std::uint32_t seed, int index);
    // Radians: the angle of a - b plus a quarter turn.
    static float GetChainAngle(const Framework::Core::Vector& a, const Framework::Core::Vector& b);
    static Framework::Core::Quad3D CreateCenteredRotatedQuad(const Framework::Core::Vector& center,
                                                             const Framework::Core::Vector& size, float angle);
    // Six indices per quad k: 4k, 4k+1, 4k+2, 4k+3, 4k+2, 4k+1 (as many quads as fit).
    static void BuildQuadIndices(int quads, std::span<std::uint16_t> indices);
    // Random seed of the chain link tints, drawn on first use.
    int ChainColorSeed();

    // The first segment (from the head) that the cut line crosses or touches, or -1. A line that
    // crosses or touches the hook's exclusion square snips nothing of the rope. Whether the rope may
    // be snipped at all (intact, not a chain) is the caller's test.
    int SwipeHitSegment(const Framework::Core::Vector& lineStart, const Framework::Core::Vector& lineEnd,
                        const std::optional<Framework::Core::Rectangle>& exclusion) const;

    bool IsCut() const { return cutLink != -1; }
    int PointCount() const { return static_cast<int>(parts.size()); }

    Framework::Physics::ConstrainedPoint* head = nullptr;
    Framework::Physics::ConstrainedPoint* tail = nullptr;
    bool ownsHead = false;
    bool ownsTail = false;
    // Index in parts of the link that was cut; -1 while intact.
    int cutLink = -1;
    // Seconds of fade left after a cut.
    float fadeLeft = 0.0f;
    // Cut but not yet split: drawn white meanwhile.
    bool cutPending = false;
    // After a second release the piece beyond the break is no longer drawn.
    bool hideSecondPiece = false;
    // Drawn as chain links.
    bool chain = false;
    // Only an axe cuts it.
    bool axeOnly = false;
    // Under the pointer in click-to-cut mode.
    bool highlighted = false;
    // 0-3, how far the drawn rope is stretched; recomputed on every draw.
    int stretchLevel = 0;
    // The angle between a rope-rotated candy and the rope, kept by the scene.
    float rotationOffset = -1.0f;
    bool rotationCaptured = false;

    // x, y pairs of the last drawn curve; its size is fixed when the rope is made.
    std::vector<float> drawPts;
    // Floats of drawPts written by the last draw.
    int drawPtsCount = 0;
    // Random number per Christmas light, drawn once.
    std::array<int, 200> lightColors{};
    // Lights on the rope; -1 until the first Christmas draw.
    int lightCount = -1;
    bool chainColorSeedSet = false;
    int chainColorSeed = 0;

private:
    void PointDestroyed(const Framework::Physics::ConstrainedPoint& point) override;
    // Stops watching the ends the rope does not own.
    void UnwatchEnds();

    // Lights drawn in the current draw (the first Christmas draw fixes lightCount from it).
    int lightsDrawn_ = 0;

    // The shared edge of consecutive segments of one drawn line.
    struct LineEdge {
        bool present = false;
        Framework::Core::Vector plus;
        Framework::Core::Vector minus;
    };

    void DrawPiece(std::size_t first, std::size_t count);
    void DrawBungee(std::size_t first, std::size_t count, int samplesPerSegment);
    // False when the chain texture is missing (the caller draws a rope instead).
    bool DrawChain(std::size_t first, std::size_t count);
    void DrawChristmasLights(float alpha);
    static void DrawAntialiasedLineContinued(const Framework::Core::Vector& from, const Framework::Core::Vector& to,
                                             float halfWidth, const Framework::Core::RGBAColor& color, LineEdge& edge,
                                             bool highlightedLine);
    // Samples of the curve through the piece's points, S = samples per segment x (count - 1), at
    // parameters 0, 1/S, ..., 1, into the shared scratch (the caller copies what fits into
    // drawPts). Answers the number of samples, S + 1.
    int SampleCurve(std::size_t first, std::size_t count, int samplesPerSegment);
    Framework::Core::Vector Sample(int index) const;

    Framework::Physics::ConstrainedPoint* NewLink(const Framework::Core::Vector& position, float weight);
    // Lays the links out straight from the head to the tail, spaced as their rest lengths are.
    void PlaceLinksOnTheLine();
};

} // namespace Vinesnap::GameMain
