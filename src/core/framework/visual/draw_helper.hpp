#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/framework_types.hpp"

#include <cstdint>
#include <span>

namespace Vinesnap::Framework::Visual {

class Texture2D;

// Immediate-mode drawing primitives and point generators shared by elements and level objects.
// Everything draws through the renderer in the current model-view transform. Point lists are
// x, y pairs of floats; angles are radians. The scratch buffers are shared and only grow, so no
// operation allocates in steady use. Game thread only.
class DrawHelper : public FrameworkTypes {
public:
    // The most tiles one batch draws: 4 x 8191 vertices keep every 16-bit index in range.
    static constexpr int MaxBatchedTiles = 8191;

    // The texture (quadIndex -1) or one atlas quad repeated over the rectangle; edge tiles are cut,
    // not squeezed. An unknown quad or an empty size draws nothing.
    static void DrawImageTiledInternal(const Texture2D& texture, int quadIndex, float x, float y, float width,
                                       float height, bool allowFallback);
    // The tiles as one indexed triangle list; false (nothing drawn) for more than MaxBatchedTiles.
    static bool TryDrawImageTiledBatch(const Texture2D& texture, float quadX, float quadY, float quadWidth,
                                       float quadHeight, float x, float y, float width, float height);
    // The tiles one by one; nothing for an empty tile size.
    static void DrawImageTiledFallback(const Texture2D& texture, float quadX, float quadY, float quadWidth,
                                       float quadHeight, float x, float y, float width, float height);

    // De Casteljau; (0, 0) for fewer than 2 control points.
    static Core::Vector CalcPathBezier(std::span<const Core::Vector> points, int count, float t);
    static Core::Vector Calc2PointBezier(const Core::Vector& a, const Core::Vector& b, float t);
    // n points on a full circle into `out` (x, y pairs), as many as `out` holds.
    static void CalcCircle(float cx, float cy, float radius, int n, std::span<float> out);
    // n points on an arc from startAngle to endAngle into `out`.
    static void CalcCurve(float cx, float cy, float radius, float startAngle, float endAngle, int n,
                          std::span<float> out);
    // An arc band solid between radius - width and radius that fades to nothing over `fringe` on
    // both sides; n (odd) points along the arc.
    static void DrawAntialiasedCurve2(float cx, float cy, float radius, float startAngle, float endAngle, int n,
                                      float width, float fringe, const Core::RGBAColor& color);
    // The part of circle 2's band that lies inside circle 1.
    static void DrawCircleIntersection(float x1, float y1, float r1, float x2, float y2, float r2, int n, float width,
                                       const Core::RGBAColor& color);
    // 8 coloured vertices of a soft-edged thick line, for one triangle strip.
    static std::span<const Core::VertexPositionColor>
    BuildAntialiasedLineVertices(float x1, float y1, float x2, float y2, float halfWidth, const Core::RGBAColor& color);
    static void DrawRect(float x, float y, float width, float height, const Core::RGBAColor& color);
    static void DrawPolygon(std::span<const float> points, int count, const Core::RGBAColor& color);
    static void DrawSolidRectWOBorder(float x, float y, float width, float height, const Core::RGBAColor& color);
    static std::span<const Core::VertexPositionColor>
    BuildColoredVertices(std::span<const float> points, std::span<const Core::RGBAColor> colors, int count);
    // count + 1 vertices, the last a copy of the first.
    static std::span<const Core::VertexPositionColor> BuildClosedLineVertices(std::span<const float> points, int count,
                                                                              std::uint32_t packedColor);
    // An atlas quad clipped to a pie sector of `fraction` of a turn, starting straight up from the
    // quad's centre and sweeping to the left.
    static void DrawRadialClippedQuad(const Texture2D& texture, int quadIndex, float x, float y, float fraction);
};

} // namespace Vinesnap::Framework::Visual
