#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

// One straight piece of a stroke, from the previous pointer sample to the new one.
struct FingerTraceSegment {
    Framework::Core::Vector Start;
    Framework::Core::Vector End;
    // Seconds left; expired at 0 or less.
    float Life = 0;
};

enum class FingerTraceSpriteKind {
    Body = 0,
    Head = 1,
    Glow = 2,
    Spark = 3,
};

enum class FingerTraceBlendMode {
    Alpha = 0,    // (1, 771)
    Additive = 1, // (770, 1)
};

// One sprite of a trail, drawn centred on its position.
struct FingerTraceSpritePose {
    FingerTraceSpriteKind Kind = FingerTraceSpriteKind::Body;
    // Always one of the trace atlas names, which live for the whole program.
    std::string_view TextureResourceName;
    int QuadIndex = 0;
    Framework::Core::Vector Position;
    float Rotation = 0; // degrees
    float Scale = 1;
    // 0 or less is not drawn.
    float Alpha = 1;
    FingerTraceBlendMode BlendMode = FingerTraceBlendMode::Alpha;
    // Along the sprite's own y axis, after its rotation and scale.
    float TranslateY = 0;

    friend bool operator==(const FingerTraceSpritePose& a, const FingerTraceSpritePose& b) {
        return a.Kind == b.Kind && a.TextureResourceName == b.TextureResourceName && a.QuadIndex == b.QuadIndex &&
               a.Position.x == b.Position.x && a.Position.y == b.Position.y && a.Rotation == b.Rotation &&
               a.Scale == b.Scale && a.Alpha == b.Alpha && a.BlendMode == b.BlendMode && a.TranslateY == b.TranslateY;
    }
};

// What a trace shows at one moment: the points its trail was laid along and its sprites in drawing
// order. A snapshot handed out is a copy and never changes.
class FingerTraceSnapshot {
public:
    FingerTraceSnapshot() = default;
    FingerTraceSnapshot(std::vector<Framework::Core::Vector> points, std::vector<FingerTraceSpritePose> sprites)
        : points_(std::move(points)), sprites_(std::move(sprites)) {}

    const std::vector<Framework::Core::Vector>& SampledPoints() const { return points_; }
    const std::vector<FingerTraceSpritePose>& Sprites() const { return sprites_; }

private:
    friend class FingerTrace;

    std::vector<Framework::Core::Vector> points_;
    std::vector<FingerTraceSpritePose> sprites_;
};

// The trail under a swipe. The gesture state of a pointer slot feeds it world points once the swipe
// has travelled far enough, ages it every frame, ends strokes and resets it on a restart; the scene
// draws it in world coordinates. The kinds decide what a segment adds, what a frame does and what
// the snapshot holds.
//
// The snapshot is rebuilt lazily: every change only marks it stale, and it is built when it is read
// or drawn, into lists whose room is kept from frame to frame. Building it draws no random numbers,
// so when it is built changes nothing of what it holds. Game thread only.
class FingerTrace : public Framework::FrameworkTypes {
public:
    static constexpr std::string_view TraceAtlas = "traces_vyn2";
    static constexpr std::string_view GlowAtlas = "traces_vyn2_glow";

    FingerTrace();
    ~FingerTrace() override;

    // A pointer sample of the current stroke: the first one of a stroke resets the trace and adds no
    // segment, every later one adds a segment from the previous sample.
    void Append(Framework::Core::Vector point);
    // Ages the segments, drops the expired run at the oldest end, then the kind's own frame.
    void Update(float dt);
    // Marks the snapshot for rebuilding (the gesture state calls it when the pointer is lifted).
    void RefreshSnapshot();
    // Ends the stroke and forgets its segments and everything the kind keeps.
    void Reset();

    // Draws the snapshot's sprites; the renderer is left at opaque white with blending (1, 771).
    virtual void Draw();

    // A running stroke whose previous point is valid. The gesture state clears it when the pointer
    // is lifted; the segments stay and fade out.
    bool get_IsStroking() const { return stroking_; }
    void set_IsStroking(bool stroking) { stroking_ = stroking; }

    const std::vector<FingerTraceSegment>& Segments() const { return segments_; }
    // A copy of the current snapshot (built first when stale).
    FingerTraceSnapshot get_Snapshot();

    // The image of a texture atlas, made on first use; throws when the atlas cannot be had.
    Framework::Visual::Image& GetImage(std::string_view resourceName);
    void DrawSpritePose(const FingerTraceSpritePose& pose);

protected:
    virtual void AddSegment(float x1, float y1, float x2, float y2) = 0;
    virtual void UpdateCore(float dt) = 0;
    virtual void ResetCore() = 0;
    virtual void BuildSnapshot(std::vector<Framework::Core::Vector>& points,
                               std::vector<FingerTraceSpritePose>& sprites) = 0;

    void AppendSegment(const FingerTraceSegment& segment) { segments_.push_back(segment); }
    // The current snapshot without copying it; valid until the trace next changes.
    const FingerTraceSnapshot& CurrentSnapshot();
    // Draws poses in order, setting the blend function before the first and whenever it changes.
    // With skipTransparent, poses of alpha 0 or less are left out (and do not change the blending).
    void DrawSpritePoses(const std::vector<FingerTraceSpritePose>& poses, bool skipTransparent);
    static void SetBlendMode(FingerTraceBlendMode mode);
    // Drops the oldest directions beyond the window and averages the rest (zero for none).
    static Framework::Core::Vector AverageOfLatest(std::vector<Framework::Core::Vector>& directions,
                                                   std::size_t window);
    static void RestoreRendererState();

    void Dispose(bool disposing) override;

private:
    std::map<std::string, std::unique_ptr<Framework::Visual::Image>, std::less<>> images_;
    std::vector<FingerTraceSegment> segments_;
    FingerTraceSnapshot snapshot_;
    bool snapshotStale_ = false;
    bool stroking_ = false;
    Framework::Core::Vector previous_;
};

} // namespace Vinesnap::GameMain
