/*
 * Draws small quads, strips and lines through a canvas render back-end and checks either the
 * pixels that result or the number of batches it took. The fixture starts each test with an opaque
 * black 8 x 8 target on the software device; a test then sets blending, texture and colour, draws,
 * and reads the result. Textured quads collect in a batch, so batch counts are read after
 * something has forced the batch out, and reading a pixel detaches the target, which ends drawing
 * on it. Tables of cases cover blend factors, flush points and texture generations, and a final
 * test compares the software and OpenGL devices.
 */
#include <gtest/gtest.h>

#include "core/framework/core/invalid_operation_error.hpp"

#include <array>
#include <functional>

#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_resource_registry.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas_test_support.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

using Framework::Core::VertexPositionColor;
using Framework::Core::VertexPositionColorTexture;
using Framework::Core::VertexPositionNormalTexture;
using Framework::Platform::BlendingFactor;
using Framework::Visual::Texture2D;

constexpr int kOne = BlendingFactor::One;
constexpr int kSrcAlpha = BlendingFactor::SrcAlpha;
constexpr int kOneMinusSrcAlpha = BlendingFactor::OneMinusSrcAlpha;

using Testing::TestWindow;

// The four bytes must already be premultiplied, as the pixel format says. The generation is what
// the back-end compares with its registry to decide whether the texture is stale; 0 exempts the
// texture from that check.
std::unique_ptr<Texture2D> MakeTexture(Device& device, std::array<std::uint8_t, 4> premultiplied,
                                       std::int32_t generation) {
    auto image = device.MakeImage(1, 1, PixelFormat::Rgba8Premul, premultiplied.data(), 4);
    return Texture2D::InitWithHandle(std::make_unique<CanvasTexture>(std::move(image), generation), 1, 1);
}

class CanvasRenderBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This state is shared by the whole process, so it is reset to keep one test's screen
        // settings out of the next.
        Framework::Visual::ScreenPresentation::ResetForTesting();
        // Setting the viewport is what creates the render target, so it has to come before Clear.
        backend.SetViewport(0, 0, 8, 8);
        backend.SetClearColor(0xFF000000u);
        backend.Clear();
    }

    // A quad over the whole 8 x 8 target as a textured strip.
    void DrawTexturedQuad() {
        // Each vertex is position, normal, then texture coordinates. The corners run top left, top
        // right, bottom left, bottom right, so the strip's two triangles cover the square.
        const VertexPositionNormalTexture strip[4] = {
            {0, 0, 0, 0, 0, 1, 0, 0}, {8, 0, 0, 0, 0, 1, 1, 0}, {0, 8, 0, 0, 0, 1, 0, 1}, {8, 8, 0, 0, 0, 1, 1, 1}};
        backend.DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(strip));
    }
    void DrawColouredQuad(std::uint32_t colour) {
        const VertexPositionColor strip[4] = {
            {0, 0, 0, colour}, {8, 0, 0, colour}, {0, 8, 0, colour}, {8, 8, 0, colour}};
        backend.DrawTriangleStrip(std::span<const VertexPositionColor>(strip));
    }

    // Returns pixel (3, 3) of what has been drawn, pending quads included, so callers need no
    // flush first. It detaches the target, so a second call without a new viewport would find
    // none.
    PremulColor TargetPixel() {
        auto handle = backend.DetachRenderTarget();
        auto* texture = dynamic_cast<CanvasTexture*>(handle.get());
        EXPECT_NE(texture, nullptr);
        std::uint8_t p[4] = {};
        // The rectangle is left, top, right, bottom with the far edges excluded: one pixel, four
        // bytes.
        EXPECT_TRUE(texture->GetImage()->ReadPixels({3, 3, 4, 4}, p, 4));
        return {p[0], p[1], p[2], p[3]};
    }

    // Declaration order matters: members are destroyed in reverse, so the back-end goes before the
    // registry and window it refers to, and the device goes last.
    RasterDevice device;
    TestWindow window{device, false};
    CanvasResourceRegistry registry;
    CanvasRenderBackend backend{window, &registry};
};

struct BlendCase {
    const char* name;
    bool blending;
    int source, destination;
    BlendMode mode;
    bool alphaVariant;
    PremulColor pixel; // a white texel tinted (255, 255, 255, 128) over opaque black
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasBlendMapTest : public CanvasRenderBackendTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(CanvasBlendMapTest, FactorsChooseModeShaderAndTintEncoding) {
    const BlendCase& c = GetParam();
    auto texture = MakeTexture(device, {255, 255, 255, 255}, 0);
    backend.SetBlendingEnabled(c.blending);
    backend.SetBlendFunc(c.source, c.destination);
    // Mode and variant are asked for before anything is bound or drawn, so they have to follow
    // from the blend settings alone.
    EXPECT_EQ(backend.EffectiveBlendMode(), c.mode);
    EXPECT_EQ(backend.EffectiveAlphaVariant(), c.alphaVariant);
    backend.BindTexture(texture.get());
    // The top byte is alpha: white at 0x80 = 128.
    backend.SetCurrentColor(0x80FFFFFFu);
    DrawTexturedQuad();
    EXPECT_EQ(TargetPixel(), c.pixel);
}

// Premultiplying the tint gives (128, 128, 128, 128). Plus adds that to opaque black, and alpha
// 128 + 255 stops at 255. Where the alpha variant is on, the colour is multiplied by 128 / 255
// once more: 128 * 128 / 255 is about 64. The closing function makes each name part of the test's
// name, so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Factors, CanvasBlendMapTest,
    ::testing::Values(
        // Src writes the premultiplied tint, alpha and all.
        BlendCase{"blending_off", false, kSrcAlpha, kOne, BlendMode::Src, false, {128, 128, 128, 128}},
        BlendCase{"one_one", true, kOne, kOne, BlendMode::Plus, false, {128, 128, 128, 255}},
        // The tint is premultiplied on the way in and once more by the pipeline.
        BlendCase{"src_alpha_one", true, kSrcAlpha, kOne, BlendMode::Plus, true, {64, 64, 64, 255}},
        BlendCase{"src_alpha_one_minus_src_alpha",
                  true,
                  kSrcAlpha,
                  kOneMinusSrcAlpha,
                  BlendMode::SrcOver,
                  true,
                  {64, 64, 64, 255}},
        BlendCase{
            "one_one_minus_src_alpha", true, kOne, kOneMinusSrcAlpha, BlendMode::SrcOver, false, {128, 128, 128, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExplicitColourCase {
    const char* name;
    int source, destination;
    PremulColor pixel; // grey 0x40 at half alpha over opaque black
};

void PrintTo(const ExplicitColourCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasExplicitColourTest : public CanvasRenderBackendTest,
                                 public ::testing::WithParamInterface<ExplicitColourCase> {};

// The vertex colour is grey 64 at alpha 128. Taken as premultiplied, it is divided by 128 / 255 to
// about 127.5 and multiplied back to 64. Taken as straight, it is only multiplied: 64 * 128 / 255
// is about 32. Blending is never switched on here, so this relies on it being on from the start.
TEST_P(CanvasExplicitColourTest, VertexColoursAreTakenAsPremultipliedOnlyUnderOneOneMinusSrcAlpha) {
    backend.SetBlendFunc(GetParam().source, GetParam().destination);
    DrawColouredQuad(0x80404040u);
    EXPECT_EQ(TargetPixel(), GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(Factors, CanvasExplicitColourTest,
                         ::testing::Values(
                             // Un-premultiplied on the way in, premultiplied again by the pipeline: the grey as given.
                             ExplicitColourCase{"one_one_minus_src_alpha", kOne, kOneMinusSrcAlpha, {64, 64, 64, 255}},
                             // Straight colours, premultiplied once.
                             ExplicitColourCase{
                                 "src_alpha_one_minus_src_alpha", kSrcAlpha, kOneMinusSrcAlpha, {32, 32, 32, 255}},
                             ExplicitColourCase{"one_one", kOne, kOne, {32, 32, 32, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FlushCase {
    const char* name;
    // Called with the back-end, the bound texture a, and a second texture b, between the two
    // quads.
    std::function<void(CanvasRenderBackend&, Texture2D&, Texture2D&)> between;
    std::uint64_t batches; // batches drawn for two quads of texture a with that in between
};

void PrintTo(const FlushCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasFlushPointTest : public CanvasRenderBackendTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(CanvasFlushPointTest, BatchEndsOnlyWhereItMust) {
    auto a = MakeTexture(device, {255, 0, 0, 255}, 0);
    auto b = MakeTexture(device, {0, 255, 0, 255}, 0);
    const std::uint64_t before = backend.BatchesDrawn();
    backend.BindTexture(a.get());
    DrawTexturedQuad();
    GetParam().between(backend, *a, *b);
    // Puts a back in case the step in between bound something else, so both quads use the same
    // texture. For "other_texture" this shows that binding b ends the batch even though nothing is
    // drawn with it.
    backend.BindTexture(a.get());
    DrawTexturedQuad();
    // The last batch is still pending and is not counted until it is flushed.
    backend.FlushQuads();
    EXPECT_EQ(backend.BatchesDrawn() - before, GetParam().batches);
}

// Too few vertices for a triangle, which needs three; the single point below is likewise too few
// for a line.
const VertexPositionColor kTwoPoints[2] = {{1, 1, 0, 0xFFFFFFFFu}, {5, 5, 0, 0xFFFFFFFFu}};
const VertexPositionColor kOnePoint[1] = {{1, 1, 0, 0xFFFFFFFFu}};

// An expected 1 means that the step left the batch open, 2 that it ended it. Changing the blend
// factors matters only if the mode or the alpha variant changes with them. The empty draws differ:
// a line strip of one vertex still flushes, while an untextured strip of two vertices is dropped
// before it does. A viewport with no width is ignored, but one of the unchanged size still
// flushes.
INSTANTIATE_TEST_SUITE_P(
    Operations, CanvasFlushPointTest,
    ::testing::Values(
        FlushCase{"nothing", [](auto&, auto&, auto&) {}, 1},
        FlushCase{"same_texture_again", [](auto& be, auto& a, auto&) { be.BindTexture(&a); }, 1},
        FlushCase{"blend_change_with_the_same_effect",
                  [](auto& be, auto&, auto&) { be.SetBlendFunc(kOne, kOneMinusSrcAlpha); }, 1},
        FlushCase{"blend_change_to_plus", [](auto& be, auto&, auto&) { be.SetBlendFunc(kOne, kOne); }, 2},
        FlushCase{"blend_change_to_alpha_variant",
                  [](auto& be, auto&, auto&) { be.SetBlendFunc(kSrcAlpha, kOneMinusSrcAlpha); }, 2},
        FlushCase{"other_texture", [](auto& be, auto&, auto& b) { be.BindTexture(&b); }, 2},
        FlushCase{"clear", [](auto& be, auto&, auto&) { be.Clear(); }, 2},
        FlushCase{"scissor", [](auto& be, auto&, auto&) { be.SetScissor(0, 0, 8, 8); }, 2},
        FlushCase{"line_strip_of_one_vertex",
                  [](auto& be, auto&, auto&) { be.DrawLineStrip(std::span<const VertexPositionColor>(kOnePoint)); }, 2},
        FlushCase{
            "untextured_strip_of_two_vertices",
            [](auto& be, auto&, auto&) { be.DrawTriangleStrip(std::span<const VertexPositionColor>(kTwoPoints)); }, 1},
        FlushCase{"viewport_of_the_same_size", [](auto& be, auto&, auto&) { be.SetViewport(0, 0, 8, 8); }, 2},
        FlushCase{"viewport_of_no_size", [](auto& be, auto&, auto&) { be.SetViewport(0, 0, 0, 8); }, 1},
        FlushCase{"flush_quads", [](auto& be, auto&, auto&) { be.FlushQuads(); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct StaleCase {
    const char* name;
    bool withRegistry;
    std::int32_t generation;
    int invalidations;
    bool draws;
};

void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.name;
}

// Does without the shared fixture because the registry is passed at construction and one case
// needs a back-end that has none.
class CanvasStaleTextureTest : public ::testing::TestWithParam<StaleCase> {};

TEST_P(CanvasStaleTextureTest, OnlyTexturesOfAnOlderGenerationStopDrawing) {
    const StaleCase& c = GetParam();
    Framework::Visual::ScreenPresentation::ResetForTesting();
    RasterDevice device;
    TestWindow window(device, false);
    CanvasResourceRegistry registry;
    CanvasRenderBackend backend(window, c.withRegistry ? &registry : nullptr);
    backend.SetViewport(0, 0, 4, 4);
    auto texture = MakeTexture(device, {255, 255, 255, 255}, c.generation);
    // The registry starts at generation 1 and each invalidation raises it by one.
    for (int i = 0; i < c.invalidations; ++i) {
        registry.Invalidate();
    }
    backend.BindTexture(texture.get());
    EXPECT_EQ(backend.BoundTextureIsStale(), !c.draws);
    const VertexPositionNormalTexture strip[4] = {
        {0, 0, 0, 0, 0, 1, 0, 0}, {4, 0, 0, 0, 0, 1, 1, 0}, {0, 4, 0, 0, 0, 1, 0, 1}, {4, 4, 0, 0, 0, 1, 1, 1}};
    backend.DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(strip));
    backend.FlushQuads();
    // A stale texture makes the draw vanish altogether: no batch is drawn, not even an untextured
    // one.
    EXPECT_EQ(backend.BatchesDrawn(), c.draws ? 1u : 0u);
}

// A texture of generation 1 is current at first and stale after one invalidation, when the
// registry stands at 2. Generation 0 still draws after three. With no registry given there is
// nothing to compare with, so the five invalidations have no effect.
INSTANTIATE_TEST_SUITE_P(Generations, CanvasStaleTextureTest,
                         ::testing::Values(StaleCase{"current_generation", true, 1, 0, true},
                                           StaleCase{"older_generation", true, 1, 1, false},
                                           StaleCase{"generation_zero_after_invalidations", true, 0, 3, true},
                                           StaleCase{"no_registry", false, 1, 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasRenderBackendTest, UntexturedStripOfTwoVerticesKeepsTheTextureBound) {
    auto a = MakeTexture(device, {255, 0, 0, 255}, 0);
    backend.BindTexture(a.get());
    DrawTexturedQuad();
    backend.DrawTriangleStrip(std::span<const VertexPositionColor>(kTwoPoints));
    const VertexPositionColor list[2] = {{0, 0, 0, 0xFFFFFFFFu}, {1, 1, 0, 0xFFFFFFFFu}};
    const std::uint16_t indices[2] = {0, 1};
    // Two indices make no triangle either. If this draw or the strip before it flushed or dropped
    // the texture, the two textured quads could not share the one batch expected below.
    backend.DrawTriangleList(std::span<const VertexPositionColor>(list), std::span<const std::uint16_t>(indices));
    DrawTexturedQuad();
    backend.FlushQuads();
    EXPECT_EQ(backend.BatchesDrawn(), 1u);
}

TEST_F(CanvasRenderBackendTest, TintWithZeroAlphaDrawsNothingAndDoesNotFlush) {
    auto a = MakeTexture(device, {255, 0, 0, 255}, 0);
    backend.BindTexture(a.get());
    DrawTexturedQuad();
    backend.SetCurrentColor(0x00FFFFFFu);
    backend.SetBlendFunc(kOne, kOne); // would flush if the draw got that far
    DrawTexturedQuad();
    // Restores the first quad's blending before the next visible draw, so that quad can join the
    // open batch. A count of 1 also shows that changing the factors does not flush by itself; only
    // a quad drawn under a different effect does.
    backend.SetBlendFunc(kOne, kOneMinusSrcAlpha);
    backend.SetCurrentColor(0xFFFFFFFFu);
    DrawTexturedQuad();
    backend.FlushQuads();
    EXPECT_EQ(backend.BatchesDrawn(), 1u);
}

TEST_F(CanvasRenderBackendTest, DetachHandsTheFrameOverAndTheNextViewportMakesANewTarget) {
    EXPECT_EQ(backend.TargetWidth(), 8);
    EXPECT_NE(backend.DetachRenderTarget(), nullptr);
    EXPECT_EQ(backend.TargetWidth(), 0);
    // With no target left, detaching gives null instead of failing.
    EXPECT_EQ(backend.DetachRenderTarget(), nullptr);
    // The size is the same as before, so a new target must be made because there is none, not
    // because the size changed.
    backend.SetViewport(0, 0, 8, 8);
    EXPECT_EQ(backend.TargetWidth(), 8);
}

TEST_F(CanvasRenderBackendTest, TargetThatCannotBeMadeFailsAndTheWindowIsDrawnOnUntilTheNextViewport) {
    try {
        // One pixel beyond the largest image the device makes, so creating the target is certain
        // to fail.
        backend.SetViewport(0, 0, RasterDevice::kMaxImageSize + 1, 8);
        FAIL();
    } catch (const Framework::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Could not create the canvas render target.");
    }
    // The earlier 8 x 8 target is gone as well: a failed viewport does not fall back to it, and
    // drawing goes to the window's own canvas.
    EXPECT_EQ(backend.TargetWidth(), 0);
    EXPECT_EQ(&backend.Target(), &window.Canvas());
    backend.SetViewport(0, 0, 8, 8);
    EXPECT_EQ(backend.TargetWidth(), 8);
}

TEST_F(CanvasRenderBackendTest, DetachedCaptureCarriesTheCurrentGeneration) {
    registry.Invalidate();
    auto handle = backend.DetachRenderTarget();
    // The target was made in SetUp at generation 1, yet the capture carries 2, so the generation
    // is read when the target is detached.
    EXPECT_EQ(dynamic_cast<CanvasTexture&>(*handle).Generation(), 2);
}

TEST_F(CanvasRenderBackendTest, ScissorClipsInCanvasUnitsAndEndsOnRequest) {
    // Left, top, width and height: the area from 2 to 4 on both axes.
    backend.SetScissor(2, 2, 2, 2);
    EXPECT_TRUE(backend.ScissorActive());
    DrawColouredQuad(0xFFFFFFFFu);
    backend.EndScissor();
    EXPECT_FALSE(backend.ScissorActive());
    EXPECT_EQ(TargetPixel(), (PremulColor{255, 255, 255, 255})); // (3, 3) lies inside
}

TEST_F(CanvasRenderBackendTest, CopyToScreenClearsTheWindowAndKeepsTheTarget) {
    backend.SetClearColor(0xFF2040FFu);
    backend.Clear();
    backend.BeginFrame();
    backend.CopyFromRenderTargetToScreen();
    backend.EndFrame();
    // The whole frame, from BeginFrame to EndFrame, flushes the window once.
    EXPECT_EQ(window.flushes, 1);
    // Unlike detaching, copying to the screen leaves the target in place for more drawing.
    EXPECT_EQ(backend.TargetWidth(), 8);
    const auto pixels = Testing::ReadAll(window.GetSurface());
    // Red and green of 0xFF2040FF (canvas order), stretched over the 2560-unit viewport.
    EXPECT_EQ(pixels[0], 0x20);
    EXPECT_EQ(pixels[1], 0x40);
    EXPECT_EQ(pixels[2], 0xFF);
}

TEST_F(CanvasRenderBackendTest, DiscardForgetsTheDeviceAndRebindNeedsASurface) {
    auto a = MakeTexture(device, {255, 0, 0, 255}, 0);
    backend.BindTexture(a.get());
    DrawTexturedQuad();
    backend.DiscardDeviceResources();
    EXPECT_EQ(backend.TargetWidth(), 0);
    // The quad queued before the discard was dropped, not drawn, so this flush finds nothing and
    // the count stays at 0.
    backend.FlushQuads();
    EXPECT_EQ(backend.BatchesDrawn(), 0u);
    EXPECT_THROW(backend.Rebind(nullptr), std::invalid_argument);
    TestWindow other(device, false);
    backend.Rebind(&other);
    // Rebinding makes no render target. Until a viewport does, drawing goes to the new window's
    // canvas.
    EXPECT_EQ(&backend.Target(), &other.Canvas());
}

TEST_F(CanvasRenderBackendTest, TextureDestroyedWhileBatchedIsDrawnFirstAndForgotten) {
    auto a = MakeTexture(device, {255, 0, 0, 255}, 0);
    backend.BindTexture(a.get());
    DrawTexturedQuad();
    a.reset();
    // No flush was asked for: destroying the texture drew the waiting batch while its image still
    // existed.
    EXPECT_EQ(backend.BatchesDrawn(), 1u);
    DrawTexturedQuad(); // bound to nothing now: draws untextured, never the freed image
    // The untextured quad takes the current colour, opaque white since no test step changed it,
    // and covers the red one.
    EXPECT_EQ(TargetPixel(), (PremulColor{255, 255, 255, 255}));
}

// The same frame through the back-end on the software and the OpenGL device.
TEST(CanvasRenderBackendParityTest, FrameMatchesOnBothDevices) {
    Device* gl = Testing::GlDevice();
    ASSERT_NE(gl, nullptr);
    Framework::Visual::ScreenPresentation::ResetForTesting();
    // Builds a window, back-end and texture of its own for the device it is given, so the two runs
    // share no drawing state and differ only in the device.
    auto render = [](Device& device, bool gpu) {
        TestWindow window(device, gpu);
        CanvasRenderBackend backend(window, nullptr);
        backend.SetViewport(0, 0, 16, 16);
        backend.Clear();
        auto texture = MakeTexture(device, {200, 100, 0, 200}, 0);
        backend.BindTexture(texture.get());
        // The turn gives the quad slanted edges, which cross pixels at many different offsets, and
        // makes the comparison cover the matrix as well.
        backend.Matrices().RotateDegrees(20, 0, 0, 1);
        backend.SetBlendFunc(kSrcAlpha, kOneMinusSrcAlpha);
        backend.SetCurrentColor(0xC0FFFFFFu);
        const VertexPositionNormalTexture strip[4] = {
            {2, 0, 0, 0, 0, 1, 0, 0}, {14, 0, 0, 0, 0, 1, 1, 0}, {2, 12, 0, 0, 0, 1, 0, 1}, {14, 12, 0, 0, 0, 1, 1, 1}};
        backend.DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(strip));
        // The quad above used the alpha variant; the lines are added on top with Plus, so one
        // frame exercises both effects. The vertices differ in colour, so blending along each line
        // is compared too.
        backend.SetBlendFunc(kOne, kOne);
        const VertexPositionColor line[3] = {{0, 15, 0, 0xFF00FF00u}, {15, 8, 0, 0xFF0000FFu}, {15, 15, 0, 0}};
        backend.DrawLineStrip(std::span<const VertexPositionColor>(line));
        auto handle = backend.DetachRenderTarget();
        std::vector<std::uint8_t> px(16 * 16 * 4);
        dynamic_cast<CanvasTexture&>(*handle).GetImage()->ReadPixels({0, 0, 16, 16}, px.data(), 64);
        return px;
    };
    RasterDevice cpu;
    const auto expected = render(cpu, false);
    const auto actual = render(*gl, true);
    // A pixel counts as different only if some channel is off by more than 3. A limited number of
    // those is accepted, since two rasterisers can decide differently about a pixel that lies
    // right on an edge.
    const auto diff = Testing::Compare(expected, actual, 16, 3);
    EXPECT_LE(diff.pixelsOver, Testing::EdgeTieAllowance(16 * 16))
        << "first at " << diff.firstX << "," << diff.firstY << ", worst " << diff.maxChannel;
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
