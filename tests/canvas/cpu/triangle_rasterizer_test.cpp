// The rasteriser shades the two triangles of a quad row by row as one run where their runs meet.
// Drawn in one call or triangle by triangle (which never pairs them), every quad gives the same
// bytes: on texel centres or between them, clipped, tiny or far larger than the target, turned or
// mirrored, opaque, translucent or transparent, overlapping or not quite a quad.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_test_support.hpp"
#include "canvas/cpu/raster_device.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

constexpr int kWidth = 257; // odd: runs end anywhere within a vector; large enough for bands of rows
constexpr int kHeight = 193;

// Triangles as DrawVertices takes them, three vertices each.
struct Mesh {
    // The three lists grow in step, so one index means the same vertex in each; Draw offsets all
    // of them alike.
    std::vector<Point> positions, texCoords;
    std::vector<CanvasColor> colors;

    // Corners top-left, top-right, bottom-left, bottom-right, split along one diagonal.
    void AddQuad(const Point (&p)[4], const Point (&t)[4], CanvasColor c0, CanvasColor c3) {
        // Only the bottom-right corner takes c3: the first triangle is flat in c0, and the second
        // ramps towards c3 unless the two colours are equal.
        const CanvasColor c[4] = {c0, c0, c0, c3};
        // Corners 1 and 2 belong to both triangles, so the split runs from top-right to
        // bottom-left, and both halves wind the same way.
        for (int k : {0, 1, 2, 1, 3, 2}) {
            positions.push_back(p[k]);
            texCoords.push_back(t[k]);
            colors.push_back(c[k]);
        }
    }
    void AddTriangle(const Point (&p)[3], const Point (&t)[3], CanvasColor c) {
        for (int k = 0; k < 3; ++k) {
            positions.push_back(p[k]);
            texCoords.push_back(t[k]);
            colors.push_back(c);
        }
    }
};

// A rectangle turned by angle about its centre, mapped onto the texel rectangle (left, top) to
// (right, bottom).
void AddTurned(Mesh& mesh, float cx, float cy, float w, float h, float angle, const Rect& texels, CanvasColor c0,
               CanvasColor c3) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float hx[4] = {-w / 2, w / 2, -w / 2, w / 2}, hy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    Point p[4];
    for (int i = 0; i < 4; ++i) {
        // With y growing downwards a positive angle turns clockwise. A 40 by 30 rectangle about
        // (90, 55) turned by 0.6 has its first corner, (-20, -15) from the centre, at about (82.0,
        // 31.3).
        p[i] = {cx + hx[i] * cs - hy[i] * sn, cy + hx[i] * sn + hy[i] * cs};
    }
    const Point t[4] = {{texels.left, texels.top},
                        {texels.right, texels.top},
                        {texels.left, texels.bottom},
                        {texels.right, texels.bottom}};
    mesh.AddQuad(p, t, c0, c3);
}

// build is a plain function pointer, so the lambdas below cannot capture. textured only decides
// whether Draw hands over the image; texel coordinates are passed either way.
struct QuadCase {
    const char* name;
    bool textured;
    void (*build)(Mesh&);
};

void PrintTo(const QuadCase& c, std::ostream* os) {
    *os << c.name;
}

// Alpha is the top byte and the channels are straight: green 0xC0 exceeds alpha 0x90, which no
// premultiplied colour could.
constexpr CanvasColor kTranslucent = 0x9060C0F0u;

const QuadCase kCases[] = {
    {"upright_on_whole_pixels", true,
     [](Mesh& m) {
         for (int i = 0; i < 6; ++i) {
             // Each quad shows one texel a pixel. The step of 15 exceeds the widest quad, 14, so
             // none overlap: the last spans x 78 to 92.
             const float x = 3.0f + i * 15.0f, w = 9.0f + i;
             m.AddQuad({{x, 4}, {x + w, 4}, {x, 4 + w}, {x + w, 4 + w}}, {{0, 0}, {w, 0}, {0, w}, {w, w}}, kOpaqueWhite,
                       kOpaqueWhite);
         }
     }},
    {"upright_between_pixels_and_texels", true,
     [](Mesh& m) {
         m.AddQuad({{2.37f, 3.61f}, {40.11f, 3.61f}, {2.37f, 29.5f}, {40.11f, 29.5f}},
                   {{0.3f, 0.7f}, {20.9f, 0.7f}, {0.3f, 15.2f}, {20.9f, 15.2f}}, kTranslucent, kTranslucent);
         // Texel coordinates from -2 to 40 across and -3 to 30 down leave the 32-texel image, so
         // reads past its border are compared as well.
         m.AddQuad({{50.5f, 30.25f}, {95.75f, 30.25f}, {50.5f, 59.9f}, {95.75f, 59.9f}},
                   {{-2, -3}, {40, -3}, {-2, 30}, {40, 30}}, kOpaqueWhite, kOpaqueWhite);
     }},
    {"stretched_and_shrunk", true,
     [](Mesh& m) {
         m.AddQuad({{0, 0}, {97, 0}, {0, 61}, {97, 61}}, {{0, 0}, {3, 0}, {0, 2}, {3, 2}}, kOpaqueWhite, kOpaqueWhite);
         // Skips 3.2 texels a pixel (64 over 20, 32 over 10) and blends over the enlarged quad
         // before it, where a texel is about 32 pixels wide.
         m.AddQuad({{10, 10}, {30, 10}, {10, 20}, {30, 20}}, {{0, 0}, {64, 0}, {0, 32}, {64, 32}}, kTranslucent,
                   kTranslucent);
     }},
    {"mirrored", true,
     [](Mesh& m) {
         m.AddQuad({{5.5f, 5}, {60.2f, 5}, {5.5f, 50.5f}, {60.2f, 50.5f}}, {{30, 20}, {0, 20}, {30, 0}, {0, 0}},
                   kOpaqueWhite, kOpaqueWhite);
     }},
    {"turned", true,
     [](Mesh& m) {
         for (int i = 0; i < 8; ++i) {
             // Odd quads ramp from kTranslucent to opaque white in their second triangle, even
             // ones are plain white; the angles run from -2.8 to 2.59.
             AddTurned(m, 12.0f + i * 11.3f, 15.0f + (i % 3) * 17.0f, 14.0f + i, 9.0f + 2 * i, -2.8f + i * 0.77f,
                       {1.5f, 2.25f, 20.0f + i, 14.0f}, i % 2 ? kTranslucent : kOpaqueWhite, kOpaqueWhite);
         }
     }},
    {"clipped_by_every_edge", true,
     [](Mesh& m) {
         m.AddQuad({{-20.3f, -15.2f}, {120.7f, -15.2f}, {-20.3f, 80.1f}, {120.7f, 80.1f}},
                   {{0, 0}, {31, 0}, {0, 31}, {31, 31}}, kOpaqueWhite, kOpaqueWhite);
         AddTurned(m, 90, 55, 40, 30, 0.6f, {0, 0, 16, 16}, kTranslucent, kTranslucent);
     }},
    {"far_larger_than_the_target", true,
     [](Mesh& m) {
         // The corners lie thousands of pixels outside, but the shared diagonal passes through the
         // centre (40, 30), so both halves meet within the visible part.
         AddTurned(m, 40, 30, 9000, 7000, 0.31f, {0, 0, 32, 32}, kOpaqueWhite, kOpaqueWhite);
     }},
    {"smaller_than_a_pixel", true,
     [](Mesh& m) {
         for (int i = 0; i < 20; ++i) {
             // A quad 0.6 wide may miss every pixel centre: the first spans x 2.3 to 2.9 and holds
             // 2.5, the third spans 11.7 to 12.3 and holds none.
             const float x = 2.3f + i * 4.7f, y = 1.4f + i * 2.9f;
             m.AddQuad({{x, y}, {x + 0.6f, y}, {x, y + 0.6f}, {x + 0.6f, y + 0.6f}}, {{4, 4}, {5, 4}, {4, 5}, {5, 5}},
                       kOpaqueWhite, kOpaqueWhite);
         }
     }},
    {"transparent_and_colour_ramps", true,
     [](Mesh& m) {
         // A transparent colour leaves the target alone under SrcOver and Plus but erases it under
         // Src, so it cannot be skipped in every mode.
         m.AddQuad({{3, 3}, {50, 3}, {3, 40}, {50, 40}}, {{0, 0}, {20, 0}, {0, 20}, {20, 20}}, 0x00000000u,
                   0x00000000u);
         m.AddQuad({{20, 10}, {90, 10}, {20, 58}, {90, 58}}, {{0, 0}, {30, 0}, {0, 30}, {30, 30}}, kOpaqueWhite,
                   0x20FF4000u);
     }},
    {"overlapping_triangles_with_the_same_planes", true,
     [](Mesh& m) {
         // The second covers part of the first: every pixel there blends twice, first over first.
         const Point t[3] = {{0, 0}, {30, 0}, {0, 30}};
         m.AddTriangle({{5, 5}, {65, 5}, {5, 65}}, t, kTranslucent);
         // Both triangles start at (5, 5) and step half a texel a pixel (30 over 60, 15 over 30),
         // so equal planes alone do not make two triangles a quad.
         m.AddTriangle({{5, 5}, {35, 5}, {5, 35}}, {{0, 0}, {15, 0}, {0, 15}}, kTranslucent);
     }},
    {"not_quite_a_quad", true,
     [](Mesh& m) {
         // The far corner's texel coordinate breaks the affine map: the halves differ.
         const Point p[4] = {{8, 6}, {70, 6}, {8, 52}, {70, 52}};
         // An affine map would put the far corner at (31, 23), the sum of its two neighbours less
         // the first corner.
         m.AddQuad(p, {{0, 0}, {31, 0}, {0, 23}, {33, 27}}, kOpaqueWhite, kOpaqueWhite);
     }},
    {"solid_fills", false,
     [](Mesh& m) {
         const Point none[4] = {};
         m.AddQuad({{1.5f, 2.5f}, {60.5f, 2.5f}, {1.5f, 33.3f}, {60.5f, 33.3f}}, none, 0xFF3366CCu, 0xFF3366CCu);
         m.AddQuad({{30.1f, 20.9f}, {96.9f, 20.9f}, {30.1f, 60.2f}, {96.9f, 60.2f}}, none, 0x80FF8800u, 0x80FF8800u);
         m.AddQuad({{10, 40}, {40, 40}, {10, 58}, {40, 58}}, none, 0xFF00FF00u, 0x0000FF00u);
     }},
};

std::unique_ptr<Image> Art(Device& device) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Mixes transparent, opaque and in-between texels: (0, 0) gets alpha 0, (4, 0) gets
            // 255 and (1, 0) gets 40 + 13 = 53.
            const unsigned a = (x * 7 + y * 3) % 5 == 0 ? 0 : (x + y) % 4 == 0 ? 255 : 40 + (x * 13 + y * 29) % 200;
            px.insert(px.end(), {PremultiplyChannel(x * 8, a), PremultiplyChannel(y * 8, a),
                                 PremultiplyChannel((x ^ y) * 8, a), static_cast<std::uint8_t>(a)});
        }
    }
    return device.MakeImage(32, 32, PixelFormat::Rgba8Premul, px.data(), 32 * 4);
}

// The mesh over a busy background, in one call or one call a triangle, under a clip.
std::vector<std::uint8_t> Draw(RasterDevice& device, const QuadCase& c, BlendMode mode, bool oneCall) {
    auto image = Art(device);
    auto background = Art(device);
    auto surface = device.MakeSurface(kWidth, kHeight);
    Painter& p = surface->GetPainter();
    // Drawn before the clip is set, so it fills the whole target; its own varying alpha gives the
    // blend modes a translucent destination to work on.
    p.DrawImageRect(*background, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, BlendMode::Src);
    p.Save();
    p.ClipRect({1.4f, 0.6f, 253.5f, 59.2f});
    Mesh mesh;
    c.build(mesh);
    const Paint paint{c.textured ? image.get() : nullptr, false, mode};
    const int count = static_cast<int>(mesh.positions.size());
    // Twelve vertices make one call from 0, or four calls from 0, 3, 6 and 9. The triangles keep
    // their order either way, which overlapping ones depend on.
    for (int first = 0; first < count; first += oneCall ? count : 3) {
        p.DrawVertices(mesh.positions.data() + first, mesh.texCoords.data() + first, mesh.colors.data() + first,
                       oneCall ? count : 3, paint);
    }
    p.Restore();
    return Testing::ReadAll(*surface);
}

class QuadPairTest : public ::testing::TestWithParam<QuadCase> {};

TEST_P(QuadPairTest, QuadsInOneCallDrawTheBytesOfTheirTrianglesOneByOne) {
    for (const int threads : {1, 3}) {
        RasterDevice device;
        device.SetTileWorkers(threads);
        for (const BlendMode mode : {BlendMode::Src, BlendMode::SrcOver, BlendMode::Plus}) {
            // The separate triangles are the expected side, and a tolerance of 0 demands equal
            // bytes.
            const auto diff = Testing::Compare(Draw(device, GetParam(), mode, false),
                                               Draw(device, GetParam(), mode, true), kWidth, 0);
            EXPECT_EQ(diff.pixelsOver, 0) << threads << " threads, mode " << static_cast<int>(mode) << ": first at "
                                          << diff.firstX << "," << diff.firstY << ", worst " << diff.maxChannel;
        }
    }
}

// The case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Quads, QuadPairTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vinesnap::Rendering::Canvas
