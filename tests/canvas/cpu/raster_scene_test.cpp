// Larger scenes than the parity scenes, one for each way the CPU canvas fills pixels: stretched
// images, rotated and scaled atlas quads, unscaled blits and solid fills, glyph masks, colour ramps
// and lines, clips and layers. Each is kept as a reference PNG and as a hash of its exact bytes:
// making the rasteriser faster must not change a single pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_test_support.hpp"
#include "canvas/codec/png_codec.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas/text/font_face.hpp"
#include "canvas/text/glyph_cache.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

// The scenes place their shapes for this size, and both the references and the hashes depend on
// it.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A small generator whose sequence is fixed by its seed. Each call moves the state on, so adding
// or removing one call in a scene shifts the values after it and changes the hash of that scene.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    float Between(float lo, float hi) {
        // The unsigned state wraps at 32 bits, which is part of the sequence.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits divided by 2 to the power 24 give a fraction from 0 to just under 1, and
        // a float holds 24 bits exactly.
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    // The largest fraction times 256 is just under 256, so the cast yields 0 to 255 and does not
    // overflow.
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Between(0, 256)); }

private:
    std::uint32_t state_;
};

// Premultiplied art with colour ramps, an alpha pattern and a few fully transparent texels.
std::unique_ptr<Image> Art(Device& device, int width, int height, std::uint32_t seed, bool opaque = false) {
    std::vector<std::uint8_t> px;
    Random random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A texel is transparent where x + 2y is a multiple of 7, as at (3, 2). Elsewhere
            // alpha is 60 to 255, from 60 + byte % 196. Transparent and opaque texels take no
            // random byte here, so the alpha pattern also steers the later values.
            const unsigned a = opaque ? 255 : ((x + 2 * y) % 7 == 0 ? 0 : 60 + random.Byte() % 196);
            // Red ramps across and blue ramps down, while green is noise, so a sample taken at the
            // wrong place changes the colour. At width 16 the last column has 15 * 255 / 16 = 239
            // before premultiplying.
            px.insert(px.end(), {PremultiplyChannel(x * 255 / width, a), PremultiplyChannel(random.Byte(), a),
                                 PremultiplyChannel(y * 255 / height, a), static_cast<std::uint8_t>(a)});
        }
    }
    return device.MakeImage(width, height, PixelFormat::Rgba8Premul, px.data(), static_cast<std::size_t>(width) * 4);
}

// Makes a round alpha mask with a soft rim that fills the square from side to side.
std::unique_ptr<Image> Mask(Device& device, int side) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The distance is taken from the texel's centre to the middle of the square, hence the
            // half added to both coordinates.
            const float d = std::hypot(x - side / 2.0f + 0.5f, y - side / 2.0f + 0.5f);
            // Coverage grows by 40 per texel inward from the rim: 3 texels inside it is 120, and
            // from about 6.4 it is held at 255. The corners lie outside the circle, go negative
            // and are clamped to 0.
            px[static_cast<std::size_t>(y) * side + x] =
                static_cast<std::uint8_t>(std::clamp((side / 2.0f - d) * 40.0f, 0.0f, 255.0f));
        }
    }
    return device.MakeImage(side, side, PixelFormat::Alpha8, px.data(), static_cast<std::size_t>(side));
}

// A quad as two triangles: corners top-left, top-right, bottom-left, bottom-right.
struct Quad {
    Point p[4];
    Point t[4];
    CanvasColor c[4];
};

// Collects quads and draws them with one DrawVertices call, so quads that share a paint reach the
// painter together and in the order they were added.
class Batch {
public:
    void Add(const Quad& q) {
        // The triangles are corners 0, 1, 2 and 1, 3, 2, which share the diagonal from top-right
        // to bottom-left.
        for (int k : {0, 1, 2, 1, 3, 2}) {
            positions_.push_back(q.p[k]);
            texCoords_.push_back(q.t[k]);
            colors_.push_back(q.c[k]);
        }
    }
    void Draw(Painter& painter, const Paint& paint) {
        painter.DrawVertices(positions_.data(), texCoords_.data(), colors_.data(), static_cast<int>(positions_.size()),
                             paint);
        // Emptied after each draw, so one Batch can be filled again for the next paint.
        positions_.clear(), texCoords_.clear(), colors_.clear();
    }

private:
    std::vector<Point> positions_, texCoords_;
    std::vector<CanvasColor> colors_;
};

// Turns a w by h quad about its centre. Each corner starts as an offset of half the size and is
// rotated and then moved to (cx, cy). The texels keep their corners, so the image turns with the
// quad.
Quad Rotated(float cx, float cy, float w, float h, float angle, const Rect& texels, CanvasColor color) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float hx[4] = {-w / 2, w / 2, -w / 2, w / 2}, hy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.p[i] = {cx + hx[i] * c - hy[i] * s, cy + hx[i] * s + hy[i] * c};
        q.c[i] = color;
    }
    q.t[0] = {texels.left, texels.top}, q.t[1] = {texels.right, texels.top};
    q.t[2] = {texels.left, texels.bottom}, q.t[3] = {texels.right, texels.bottom};
    return q;
}

Quad Upright(const Rect& r, const Rect& texels, CanvasColor color) {
    Quad q = Rotated((r.left + r.right) / 2, (r.top + r.bottom) / 2, r.Width(), r.Height(), 0, texels, color);
    // The corners are set again from the rectangle itself, because the centre plus or minus half
    // the size can round differently in floats. Blits at whole pixels need the edges exactly as
    // given.
    q.p[0] = {r.left, r.top}, q.p[1] = {r.right, r.top}, q.p[2] = {r.left, r.bottom}, q.p[3] = {r.right, r.bottom};
    return q;
}

const FontFace& SceneFont() {
    // Loaded on the first call and kept for the rest of the run, so the scenes share one face and
    // the reference stays valid.
    static const std::unique_ptr<FontFace> face = [] {
        std::string error;
        return FontFace::FromBytes(Testing::ReadFileBytes(Testing::kTestFontPath), error);
    }();
    return *face;
}

// One drawing with the hash its pixels must have. The device is passed in so that the scene can
// make its own images, which live only until draw returns.
struct Scene {
    const char* name;
    std::uint64_t exactBytes; // the hash of the scene's premultiplied bytes
    std::function<void(Painter&, Device&)> draw;
};

// Each scene begins by clearing to an opaque colour, so its pixels do not depend on what the
// target held before.
const Scene kScenes[] = {
    {"stretched_image", 0xa4c5192693e460d9ull,
     [](Painter& p, Device& d) {
         auto art = Art(d, 16, 16, 1);
         p.Clear(ColorArgb(255, 30, 40, 60));
         // Sixteen texels are stretched over 341 pixels, about 21 each, and the rectangle
         // overhangs the target on all sides, so the clipped start of a row falls inside a texel.
         p.DrawImageRect(*art, {-7.3f, -5.1f, 333.7f, 211.2f}, BlendMode::SrcOver, 0.8f);
         p.Save();
         // A rotation of about 26 degrees plus a shift. The rectangle is no longer upright, and
         // Restore takes the matrix away before the next draw.
         p.Concat(Matrix{0.9f, -0.44f, 60, 0.44f, 0.9f, 20, 0, 0, 1});
         p.DrawImageRect(*art, {0, 0, 150, 110}, BlendMode::Plus, 0.5f);
         p.Restore();
         // Src writes the translucent texels as they are, so this part of the target ends up with
         // alpha below 255.
         p.DrawImageRect(*art, {200.25f, 120.5f, 260.25f, 190.5f}, BlendMode::Src);
     }},
    {"rotated_atlas_quads", 0x6e630fa330f7f0daull,
     [](Painter& p, Device& d) {
         auto atlas = Art(d, 64, 64, 2);
         Random random(3);
         p.Clear(ColorArgb(255, 10, 60, 30));
         Batch over, variant, plus;
         for (int i = 0; i < 60; ++i) {
             const float w = random.Between(8, 24), h = random.Between(8, 24);
             // The corner is chosen after the size, so the source rectangle stays within the 64 by
             // 64 atlas.
             const float x = random.Between(0, 64 - w), y = random.Between(0, 64 - h);
             // About half the quads are opaque and the others have a random alpha. Green and blue
             // are kept between 128 and 255, so the tint stays bright.
             const CanvasColor colour = ColorArgb(random.Between(0, 1) < 0.5f ? 255 : random.Byte(), 255,
                                                  128 + random.Byte() / 2, 128 + random.Byte() / 2);
             Quad q = Rotated(random.Between(-10, 330), random.Between(-10, 210), random.Between(10, 90),
                              random.Between(10, 90), random.Between(-3.2f, 3.2f), {x, y, x + w, y + h}, colour);
             if (i % 7 == 3) {
                 q.c[3] = ColorArgb(90, 255, 40, 40); // a colour ramp across the quad
             }
             (i % 5 == 4 ? variant : i % 9 == 8 ? plus : over).Add(q);
         }
         // Quads are drawn by paint, not by number. Of the 60, every fifth from 4 on goes to
         // variant, 12 in all; of the rest 8, 17, 26, 35 and 53 go to plus, since 44 is already in
         // variant; the other 43 are drawn first.
         over.Draw(p, Paint{atlas.get(), false, BlendMode::SrcOver});
         variant.Draw(p, Paint{atlas.get(), true, BlendMode::SrcOver});
         plus.Draw(p, Paint{atlas.get(), false, BlendMode::Plus});
     }},
    {"blits_and_fills", 0xa63202d04f7df5ffull,
     [](Painter& p, Device& d) {
         auto opaque = Art(d, 40, 30, 4, true);
         auto art = Art(d, 40, 30, 5);
         p.Clear(ColorArgb(255, 200, 190, 170));
         Batch batch;
         const Rect all{0, 0, 40, 30};
         // Unscaled at whole pixels (also partly off the target), at a half pixel, and with texel
         // coordinates running past the image's edges.
         batch.Add(Upright({10, 10, 50, 40}, all, kOpaqueWhite));
         // The first 15 columns fall left of the target, so the blit must begin at texel column
         // 15.
         batch.Add(Upright({-15, 150, 25, 180}, all, kOpaqueWhite));
         // Cut at the other two sides: 10 columns lie beyond x = 320 and 12 rows above the top.
         batch.Add(Upright({290, -12, 330, 18}, all, kOpaqueWhite));
         batch.Add(Upright({60.5f, 10, 100.5f, 40}, all, kOpaqueWhite));
         // 60 by 50 pixels take 60 by 50 texels, still one to one, but the coordinates run 10
         // texels past each side of the 40 by 30 image, where sampling clamps to the edge.
         batch.Add(Upright({110, 10, 170, 60}, {-10, -10, 50, 40}, kOpaqueWhite));
         batch.Draw(p, Paint{opaque.get(), false, BlendMode::Src});
         batch.Add(Upright({10, 60, 50, 90}, all, kOpaqueWhite));
         // A translucent tint on an unscaled blit: the sample has to be multiplied by the colour
         // before it is blended, unlike the plain white quads beside it.
         batch.Add(Upright({60, 60, 100, 90}, all, ColorArgb(180, 255, 200, 120)));
         batch.Add(Upright({180, 20, 220, 50}, all, kOpaqueWhite));
         batch.Draw(p, Paint{art.get(), false, BlendMode::SrcOver});
         batch.Add(Upright({230, 20, 270, 50}, all, ColorArgb(200, 255, 255, 255)));
         batch.Draw(p, Paint{art.get(), true, BlendMode::Plus});
         // Solid fills: opaque over, translucent over, a translucent Src and an additive one.
         batch.Add(Upright({10, 110, 120, 140}, {}, ColorArgb(255, 20, 120, 220)));
         // Overlaps the opaque fill and has fractional edges, so coverage is decided by pixel
         // centres on all four sides.
         batch.Add(Upright({80.3f, 120.6f, 200.7f, 190.2f}, {}, ColorArgb(130, 250, 40, 90)));
         batch.Draw(p, Paint{nullptr, false, BlendMode::SrcOver});
         // Src replaces what is there, the translucent fill included, and leaves alpha 90 in the
         // target. The additive fill below then overlaps this one from x = 210 to 240.
         batch.Add(Upright({150, 100, 240, 130}, {}, ColorArgb(90, 0, 255, 0)));
         batch.Draw(p, Paint{nullptr, false, BlendMode::Src});
         batch.Add(Upright({210, 60, 310, 170}, {}, ColorArgb(255, 60, 60, 200)));
         batch.Draw(p, Paint{nullptr, false, BlendMode::Plus});
     }},
    {"glyph_masks", 0x71d782a5586d54e6ull,
     [](Painter& p, Device& d) {
         GlyphCache glyphs;
         auto mask = Mask(d, 24);
         p.Clear(ColorArgb(255, 40, 30, 80));
         // The black run has 2.0 as the second value of its style and goes first; the white run at
         // the same place covers its middle.
         glyphs.DrawRun(p, SceneFont(), U"Snap the vine!", {6, 30}, GlyphRunStyle{24, 2.0f, kOpaqueBlack});
         glyphs.DrawRun(p, SceneFont(), U"Snap the vine!", {6, 30}, GlyphRunStyle{24, 0, kOpaqueWhite});
         // A fractional start puts the glyphs between whole pixels, unlike the runs above.
         glyphs.DrawRun(p, SceneFont(), U"Mawbit eats candy 0123456789", {4.37f, 70.61f},
                        GlyphRunStyle{13, 0, 0xFFFFE070u});
         glyphs.DrawRun(p, SceneFont(), U"Stars", {150.5f, 160}, GlyphRunStyle{48, 0, 0xC040FF80u});
         Batch batch;
         const Rect all{0, 0, 24, 24};
         // The three quads show the 24 by 24 mask at its own size on whole pixels, then off the
         // pixel grid, then doubled to 48 pixels with a half-transparent colour.
         batch.Add(Upright({20, 100, 44, 124}, all, 0xFFFFFFFFu));
         batch.Add(Upright({60.4f, 100.2f, 84.4f, 124.2f}, all, 0xFFFF8000u));
         batch.Add(Upright({100, 90, 148, 138}, all, 0x8000FFFFu));
         batch.Draw(p, Paint{mask.get(), false, BlendMode::SrcOver});
         // Enlarged 2.5 times and turned by 0.7 radians, so neither rows nor columns of the mask
         // line up with the target.
         batch.Add(Rotated(260, 60, 60, 60, 0.7f, all, 0xFFFFFFFFu));
         batch.Draw(p, Paint{mask.get(), true, BlendMode::Plus});
     }},
    {"ramps_and_lines", 0x6e9cf667bd4550ecull,
     [](Painter& p, Device&) {
         p.Clear(kOpaqueBlack);
         // The corners lie outside the target, so the colour ramps have to start at the right
         // value where the triangle enters it. Alpha falls from 255 through 192 to 64.
         const Point big[3] = {{-40, -20}, {360, 30}, {120, 260}};
         const CanvasColor big_colours[3] = {0xFFFF0000u, 0xC000FF00u, 0x400000FFu};
         p.DrawVertices(big, nullptr, big_colours, 3, Paint{});
         // Rope-like strips: a transparent edge, a brighter inner edge and the centre colour.
         Batch strip;
         // The end of each piece is computed as the start of the next, so the strip follows the
         // sine curve without breaks. It runs from x = 10 to 10 + 30 * 10.3 = 319.
         for (int i = 0; i < 30; ++i) {
             const float x = 10.0f + i * 10.3f, y = 100.0f + 40.0f * std::sin(i * 0.4f);
             const float x2 = x + 10.3f, y2 = 100.0f + 40.0f * std::sin((i + 1) * 0.4f);
             // Supplies just the empty texture coordinates; the positions and colours are replaced
             // below.
             Quad q = Upright({0, 0, 1, 1}, {}, 0);
             q.p[0] = {x, y - 6}, q.p[1] = {x2, y2 - 6}, q.p[2] = {x, y}, q.p[3] = {x2, y2};
             // The outer edge has alpha 0 and the centre line is opaque, so the strip fades out
             // over 6 pixels. The second quad mirrors the first below the centre line.
             q.c[0] = q.c[1] = 0x00A07050u, q.c[2] = q.c[3] = 0xFF7A4E2Fu;
             strip.Add(q);
             q.p[0] = {x, y}, q.p[1] = {x2, y2}, q.p[2] = {x, y + 6}, q.p[3] = {x2, y2 + 6};
             q.c[0] = q.c[1] = 0xFF7A4E2Fu, q.c[2] = q.c[3] = 0x00A07050u;
             strip.Add(q);
         }
         strip.Draw(p, Paint{});
         for (int i = 0; i < 12; ++i) {
             // Twelve spokes of length 90 from the middle of the target. The last is at 11 * 0.53
             // = 5.83 radians, short of a full turn, so none is drawn twice. Odd ones add their
             // colour.
             const float a = i * 0.53f;
             p.DrawLine({160, 100}, {160 + 90 * std::cos(a), 100 + 90 * std::sin(a)}, 0xFFFFFFFFu,
                        i % 2 ? BlendMode::Plus : BlendMode::SrcOver);
         }
         const Point src[3] = {{200, 150}, {310, 140}, {260, 198}};
         const CanvasColor src_colours[3] = {0x80FF00FFu, 0xFF00FFFFu, 0x00000000u};
         // With Src the transparent corner is not invisible: it replaces the picture below it with
         // near-empty pixels.
         p.DrawVertices(src, nullptr, src_colours, 3, Paint{nullptr, false, BlendMode::Src});
     }},
    {"clip_and_layers", 0x5626b04793bb7885ull,
     [](Painter& p, Device& d) {
         auto art = Art(d, 32, 32, 6);
         p.Clear(ColorArgb(255, 90, 90, 90));
         p.Save();
         // The clip has fractional edges and holds for the layer and everything drawn in it.
         p.ClipRect({15.3f, 10.7f, 300.2f, 185.6f});
         p.SaveLayer(0.7f);
         p.DrawImageRect(*art, {0, 0, 320, 200});
         Batch batch;
         batch.Add(Upright({40, 30, 280, 170}, {}, 0xC0FF8000u));
         batch.Draw(p, Paint{nullptr, false, BlendMode::SrcOver});
         p.Save();
         p.ClipRect({100, 50, 220, 150});
         // The clear is limited to the inner clip and goes into the open layer, so its translucent
         // green is faded with the layer instead of reaching the target directly.
         p.Clear(0x8000FF00u);
         p.SaveLayer(0.4f);
         p.DrawImageRect(*art, {90, 40, 230, 160}, BlendMode::Plus);
         // The four restores undo, in turn, the inner layer, the inner clip, the outer layer and
         // the outer clip. One too few would leave the last draw clipped or inside a layer.
         p.Restore();
         p.Restore();
         p.Restore();
         p.Restore();
         // Reaches beyond both the outer clip and the target, so it shows that the clip is really
         // gone and that the target's own bounds still hold.
         p.DrawImageRect(*art, {250, 120, 330, 210}, BlendMode::SrcOver, 0.6f);
     }},
};

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

std::vector<std::uint8_t> Render(RasterDevice& device, const Scene& scene) {
    std::unique_ptr<Surface> surface = device.MakeSurface(kWidth, kHeight);
    // The scene's images are destroyed when this returns, before the pixels are read, so queued
    // draws that sample them must have been carried out by then.
    scene.draw(surface->GetPainter(), device);
    return Testing::ReadAll(*surface);
}

// The same scene drawn into a bitmap the caller owns, as a software window's: every call is
// drawn before it returns instead of the frame at once.
std::vector<std::uint8_t> RenderIntoBitmap(RasterDevice& device, const Scene& scene) {
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(kWidth) * kHeight * 4);
    // The rows are tight, so the bitmap can be compared byte for byte with what Render returns.
    std::unique_ptr<RasterSurface> window = device.WrapPixels(bitmap.data(), kWidth, kHeight, kWidth * 4);
    scene.draw(window->GetPainter(), device);
    return bitmap;
}

std::uint64_t Hash(const std::vector<std::uint8_t>& bytes) {
    // This is the 64-bit FNV-1a hash: xor the byte in, then multiply, with the overflow dropped.
    // It depends on the order of the bytes, so two swapped pixels change it.
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

class RasterSceneTest : public ::testing::TestWithParam<Scene> {};

// Set VINESNAP_UPDATE_CANVAS_REFERENCES=1 to write the references again after an intended change.
TEST_P(RasterSceneTest, MatchesItsReferenceImage) {
    RasterDevice device;
    const std::vector<std::uint8_t> pixels = Render(device, GetParam());
    const std::string path = std::string(VINESNAP_TEST_DATA_DIR) + "/canvas/cpu/" + GetParam().name + ".png";
    // After writing, the test goes on to read the new file back and compare it, so an update run
    // also checks the encoder and decoder. The printed hash is the value for exactBytes in
    // kScenes.
    if (std::getenv("VINESNAP_UPDATE_CANVAS_REFERENCES") != nullptr) {
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(PngCodec::Encode(kWidth, kHeight, pixels.data(), kWidth * 4, png, error)) << error;
        // The stream is a temporary, closed at the end of this statement, so the read below finds
        // the whole file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        std::cout << GetParam().name << " 0x" << std::hex << Hash(pixels) << std::dec << "\n";
    }
    const std::vector<std::uint8_t> bytes = Testing::ReadFileBytes(path);
    ASSERT_FALSE(bytes.empty()) << "missing reference " << path;
    DecodedImage reference;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(bytes, reference, error)) << error;
    ASSERT_EQ(reference.width, kWidth);
    ASSERT_EQ(reference.height, kHeight);
    // The PNG stores straight alpha, so a premultiplied value may come back off by one.
    const auto diff = Testing::Compare(pixels, reference.pixels, kWidth, 1);
    // Shows the place and size of a difference, which the hash test cannot do.
    EXPECT_EQ(diff.pixelsOver, 0) << "first at " << diff.firstX << "," << diff.firstY << ", worst " << diff.maxChannel;
}

TEST_P(RasterSceneTest, DrawsExactlyTheBytesItAlwaysHas) {
    RasterDevice device;
    // Allows no tolerance, so it catches a change of one step that the comparison with the PNG
    // lets through.
    EXPECT_EQ(Hash(Render(device, GetParam())), GetParam().exactBytes);
}

// Every instruction set the processor runs, on one thread and on several, draws the same bytes as
// the plain kernels on one thread.
TEST_P(RasterSceneTest, InstructionSetsAndThreadsDrawTheSameBytes) {
    RasterDevice plain;
    // The expected pixels come from the plain kernels on one worker, not from the stored hash, so
    // a failure here means that two ways of drawing disagree.
    plain.SetInstructionSet(RasterInstructionSet::Plain);
    plain.SetTileWorkers(1);
    const std::vector<std::uint8_t> expected = Render(plain, GetParam());
    for (const RasterInstructionSet set : {RasterInstructionSet::Plain, RasterInstructionSet::Sse2,
                                           RasterInstructionSet::Avx2, RasterInstructionSet::Avx512}) {
        // The call returns the set itself only when the processor can run it.
        if (SupportedRasterInstructionSet(set) != set) {
            continue; // this processor lacks it; the device would fall back to a set tested here
        }
        // With several workers the tiles may finish in any order, which must not show in the
        // pixels.
        for (const int threads : {1, 3, 8}) {
            RasterDevice device;
            device.SetInstructionSet(set);
            device.SetTileWorkers(threads);
            for (const bool queued : {true, false}) {
                // Both ways of drawing are held to the same expected pixels with a tolerance of 0.
                const auto diff = Testing::Compare(
                    expected, queued ? Render(device, GetParam()) : RenderIntoBitmap(device, GetParam()), kWidth, 0);
                EXPECT_EQ(diff.pixelsOver, 0) << RasterInstructionSetName(set) << " on " << threads << " threads, "
                                              << (queued ? "queued" : "at once") << ": first at " << diff.firstX << ","
                                              << diff.firstY << ", worst " << diff.maxChannel;
            }
        }
    }
}

// The scene names are letters and underscores, so they can serve as test names unchanged. They
// also name the PNG files, so renaming a scene means renaming its reference.
INSTANTIATE_TEST_SUITE_P(Scenes, RasterSceneTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vinesnap::Rendering::Canvas
