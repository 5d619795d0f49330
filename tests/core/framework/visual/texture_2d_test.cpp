/*
 * Checks how a texture turns pixel rectangles into texture coordinates, keeps itself in a static
 * registry, frees its image and hands quads to the render backend. A test either adds a fake image
 * and loads it by path, or passes a null handle with a size. Quad slots are reserved with
 * SetQuadsCapacity before SetQuadAt fills them. The registry is static, so the tests that compare
 * its full contents need earlier textures to be gone.
 */
#include "core/framework/visual/texture_2d.hpp"

#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Core;
using Vinesnap::Framework::Visual::Texture2D;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::FakeTextureHandle;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class Texture2DTest : public ::testing::Test {
protected:
    FakeAssetPlatform assets;
};

} // namespace

TEST_F(Texture2DTest, QuadsBecomeTextureCoordinatesOfTheDrawnSize) {
    assets.AddImage("images/atlas", 512, 256);
    auto texture = Texture2D::InitWithPath("images/atlas");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->realWidth, 512);
    EXPECT_EQ(texture->realHeight, 256);
    EXPECT_FLOAT_EQ(texture->invWidth, 1.0f / 512);
    texture->SetQuadsCapacity(1);
    // The left edge 256 of 512 gives 0.5, the right edge 256 + 128 = 384 gives 0.75, and the
    // bottom edge 64 of 256 gives 0.25.
    ASSERT_TRUE(texture->SetQuadAt(Rectangle(256, 0, 128, 64), 0));
    const Quad2D& q = texture->quads[0];
    EXPECT_FLOAT_EQ(q.tlX, 0.5f);
    EXPECT_FLOAT_EQ(q.tlY, 0);
    EXPECT_FLOAT_EQ(q.brX, 0.75f);
    EXPECT_FLOAT_EQ(q.brY, 0.25f);
    EXPECT_FALSE(texture->SetQuadAt(Rectangle(0, 0, 1, 1), 1));
}

TEST_F(Texture2DTest, AMissingImageGivesNoneAndStaysOutOfTheRegistry) {
    EXPECT_EQ(Texture2D::InitWithPath("images/missing"), nullptr);
    EXPECT_TRUE(Texture2D::Registered().empty());
}

TEST_F(Texture2DTest, TheRegistryKeepsRegistrationOrderAndLosesATextureWhenItIsDestroyed) {
    auto a = Texture2D::InitWithHandle(nullptr, 4, 4);
    auto b = Texture2D::InitWithHandle(nullptr, 4, 4);
    auto c = Texture2D::InitWithHandle(nullptr, 4, 4);
    EXPECT_EQ(Texture2D::Registered(), (std::vector<Texture2D*>{a.get(), b.get(), c.get()}));
    b.reset();
    EXPECT_EQ(Texture2D::Registered(), (std::vector<Texture2D*>{a.get(), c.get()}));
    // The second Unreg meets a texture that has already left the list and must not disturb the
    // links of c. The object a lives on to the end of the test, so its destructor also runs
    // unregistered.
    a->Unreg();
    a->Unreg();
    EXPECT_EQ(Texture2D::Registered(), (std::vector<Texture2D*>{c.get()}));
    c.reset();
    EXPECT_EQ(Texture2D::RegistryHead(), nullptr);
}

TEST_F(Texture2DTest, DisposingAFileTextureFreesItsImageOnceAndForgetsTheHandle) {
    assets.AddImage("images/hud", 64, 64);
    auto texture = Texture2D::InitWithPath("images/hud");
    ASSERT_NE(texture->Handle(), nullptr);
    texture->Dispose();
    texture->Dispose();
    EXPECT_EQ(texture->Handle(), nullptr);
    EXPECT_EQ(assets.freed, (std::vector<std::string>{"images/hud"}));
    EXPECT_FALSE(assets.IsLoaded("images/hud"));
}

TEST_F(Texture2DTest, AnEmptyImageSizeGivesZeroReciprocalsInsteadOfInfinities) {
    // Dividing 1 by a width of 0 would put an infinity into later coordinate products, so an empty
    // side gets the reciprocal 0 while the other side keeps 1 / 16.
    auto texture = Texture2D::InitWithHandle(nullptr, 0, 16);
    EXPECT_EQ(texture->realWidth, 0);
    EXPECT_EQ(texture->invWidth, 0);
    EXPECT_FLOAT_EQ(texture->invHeight, 1.0f / 16);
}

TEST_F(Texture2DTest, DrawingAQuadBindsTheTextureAndDrawsItsRectangleAtThePoint) {
    RecordingRenderBackend backend;
    assets.AddImage("images/atlas", 200, 100);
    auto texture = Texture2D::InitWithPath("images/atlas");
    texture->SetQuadsCapacity(1);
    texture->SetQuadAt(Rectangle(100, 50, 50, 25), 0);
    texture->DrawQuadAtPoint(0, Vector(10, 20));
    texture->DrawQuadAtPoint(5, Vector(10, 20)); // no such quad: nothing
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& draw = backend.draws[0];
    EXPECT_EQ(draw.texture, texture.get());
    ASSERT_EQ(draw.vertices.size(), 4u);
    // The quad is 50 x 25, so drawn at (10, 20) its opposite corner, vertex 3, lands on (60, 45).
    // That corner's v is (50 + 25) / 100 = 0.75.
    EXPECT_FLOAT_EQ(draw.vertices[0].x, 10);
    EXPECT_FLOAT_EQ(draw.vertices[0].y, 20);
    EXPECT_FLOAT_EQ(draw.vertices[3].x, 60);
    EXPECT_FLOAT_EQ(draw.vertices[3].y, 45);
    EXPECT_FLOAT_EQ(draw.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(draw.vertices[3].v, 0.75f);
}

TEST_F(Texture2DTest, ACaptureDrawsAFrameAndKeepsTheDetachedImage) {
    RecordingRenderBackend backend;
    int frames = 0;
    // The drawer holds references to locals but is stored through a static setter, so it is
    // cleared right after the capture; otherwise it would outlive the variables it uses.
    Texture2D::SetCaptureFrameDrawer([&] {
        ++frames;
        backend.SetViewport(0, 0, 64, 32);
    });
    auto capture = Texture2D::InitFromPixels(64, 32);
    Texture2D::SetCaptureFrameDrawer(nullptr);
    EXPECT_EQ(frames, 1);
    EXPECT_NE(capture->Handle(), nullptr);
    EXPECT_TRUE(capture->IsRegistered());
    EXPECT_EQ(capture->realWidth, 64);
    EXPECT_EQ(backend.calls.back(), "ResetRenderTarget");
}
