/*
 * Value types for the corners of a quad in texture space and in vertex space, which Renderer pairs
 * up into vertices.
 */
#pragma once

namespace Vinesnap::Framework::Core {

// Corner order everywhere: top-left, top-right, bottom-left, bottom-right.

// Texture coordinates of a quad.
struct Quad2D {
    float tlX = 0, tlY = 0;
    float trX = 0, trY = 0;
    float blX = 0, blY = 0;
    float brX = 0, brY = 0;

    constexpr Quad2D() = default;
    // Quad2D(0.25, 0.5, 0.5, 0.25) has its bottom-right corner at (0.75, 0.75).
    constexpr Quad2D(float x, float y, float w, float h)
        : tlX(x), tlY(y), trX(x + w), trY(y), blX(x), blY(y + h), brX(x + w), brY(y + h) {}
};

// Vertex positions of a quad.
struct Quad3D {
    float tlX = 0, tlY = 0, tlZ = 0;
    float trX = 0, trY = 0, trZ = 0;
    float blX = 0, blY = 0, blZ = 0;
    float brX = 0, brY = 0, brZ = 0;

    // The height is added to the bottom corners, so y grows downwards; all four share one z.
    static constexpr Quad3D MakeQuad3D(float x, float y, float z, float w, float h) {
        Quad3D q;
        q.tlX = x, q.tlY = y, q.tlZ = z;
        q.trX = x + w, q.trY = y, q.trZ = z;
        q.blX = x, q.blY = y + h, q.blZ = z;
        q.brX = x + w, q.brY = y + h, q.brZ = z;
        return q;
    }

    // Takes free corners, in row order and not around the outline; z stays 0.
    static constexpr Quad3D MakeQuad3DEx(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                         float y4) {
        Quad3D q;
        q.tlX = x1, q.tlY = y1;
        q.trX = x2, q.trY = y2;
        q.blX = x3, q.blY = y3;
        q.brX = x4, q.brY = y4;
        return q;
    }
};

} // namespace Vinesnap::Framework::Core
