/*
 * Checks the winter snowfall over the menus: how many flakes a screen gets, how they fall and come
 * back, how they fade in and what reaches the renderer. An overlay takes its size and its season
 * when it is made, Start fills it with flakes, Update moves them and Draw issues one draw for
 * each. Season, surface size, random sources and blending are global, so the fixture sets a known
 * state first and restores what a test may have changed. The recording backend keeps the draws for
 * inspection.
 */
#include "core/game/seasonal/snowfall_overlay.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::ScreenPresentation;
using Vinesnap::Testing::FakeQuad;

class SnowfallOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenPresentation::ResetForTesting();
        // The overlay has a random source of its own beside the shared one, and both are seeded.
        SnowfallOverlay::SeedRandomForTesting(1225);
        Framework::Core::MathHelper::SeedSharedRandom(1225);
        // The date must be set before an overlay is made, since the constructor already decides
        // whether it is visible and updateable.
        At(12, 24);
        // Flakes of 16 x 16 trimmed from a 24 x 24 frame, 4 in from its corner.
        std::vector<FakeQuad> quads;
        // The four flakes lie side by side, so flake i starts at x = 16i.
        for (int i = 0; i < 4; ++i) {
            quads.emplace_back(Framework::Core::Rectangle(static_cast<float>(i) * 16, 0, 16, 16), Vector(4, 4),
                               Vector(24, 24));
        }
        textures.Add("snowflakes", quads, Vector(24, 24));
    }
    void TearDown() override {
        SpecialEvents::SetClockForTesting({});
        ScreenPresentation::ResetForTesting();
        // One test switches blending off, which would otherwise carry over into the next.
        Renderer::Enable(Renderer::StateBlending);
    }

    static void At(int month, int day) {
        SpecialEvents::SetClockForTesting([month, day] { return LocalDateTime{2026, month, day, 18, 0, 0}; });
    }

    Vinesnap::Testing::GameTextures textures;
    Vinesnap::Testing::RecordingRenderBackend backend;
};

struct CountCase {
    float width;
    float height;
    int flakes;
};

// The count is 80 * area / (2560 * 1440), rounded and then held within 30 to 80. For 1440 x 1440
// that is 45, for 1280 x 720 it is 20 and becomes 30, and for 5120 x 2880 it is 320 and becomes
// 80.
TEST_F(SnowfallOverlayTest, AFullDesignScreenHoldsEightyFlakesAndOtherSizesInProportionWithinThirtyToEighty) {
    const CountCase cases[] = {
        {2560, 1440, 80}, {1280, 720, 30},  {5120, 2880, 80},
        {1440, 1440, 45}, {2560, 2000, 80}, {1440, 1296, 40}, // 40.5: ties go to the even neighbour
        {1440, 1328, 42},                                     // 41.5
        {0, 0, 30},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(SnowfallOverlay::ComputeSnowflakeCount(c.width, c.height), c.flakes) << c.width << " x " << c.height;
    }
}

TEST_F(SnowfallOverlayTest, StartingFillsTheVisibleBoundsWithFlakesAboveTheTopEdge) {
    ScreenPresentation::SetSurfaceSize(1440, 1440, 1);
    SnowfallOverlay overlay;
    EXPECT_EQ(overlay.width, 1440);
    EXPECT_FALSE(overlay.touchable);
    overlay.Start();
    ASSERT_TRUE(overlay.get_IsRunning());
    ASSERT_EQ(overlay.Snowflakes().size(), 45u);
    // Flakes start spread over one screen height above the top edge, so they drift into view one
    // after another. Sideways they may start up to 40 units beyond either edge.
    for (const auto& flake : overlay.Snowflakes()) {
        EXPECT_LE(flake.y, 0);
        EXPECT_GE(flake.y, -1440);
        EXPECT_GE(flake.x, -40);
        EXPECT_LT(flake.x, 1440 + 40);
        EXPECT_GE(flake.quad, 0);
        EXPECT_LT(flake.quad, 4);
        EXPECT_GE(flake.fallSpeed, 30);
        EXPECT_LT(flake.fallSpeed, 70);
        EXPECT_GE(flake.scale, 0.5f);
        EXPECT_LT(flake.scale, 1.0f);
    }

    // A reset brings back the 2560 x 1440 surface, for which the count is the full 80. The first
    // overlay is not affected.
    ScreenPresentation::ResetForTesting();
    SnowfallOverlay full;
    full.Start();
    EXPECT_EQ(full.Snowflakes().size(), 80u);
}

TEST_F(SnowfallOverlayTest, OutsideDecemberAndJanuaryTheOverlayIsNeitherDrawnNorUpdated) {
    At(7, 15);
    BaseElement view;
    // The view takes ownership, and the reference stays valid because the element itself does not
    // move.
    auto owned = std::make_unique<SnowfallOverlay>();
    SnowfallOverlay& overlay = *owned;
    view.AddChild(std::move(owned));
    overlay.Start();
    EXPECT_FALSE(overlay.visible);
    EXPECT_FALSE(overlay.updateable);
    const float y = overlay.Snowflakes().at(0).y;
    // The calls go through the parent, which skips children that are not updateable or visible.
    // Start has still made the flakes, so an unchanged y shows that no update reached them.
    view.Update(1);
    view.Draw();
    EXPECT_EQ(overlay.Snowflakes()[0].y, y);
    EXPECT_TRUE(backend.draws.empty());

    // The last day of January still counts, and the flags are right before any Start.
    At(1, 31);
    SnowfallOverlay january;
    EXPECT_TRUE(january.visible && january.updateable);
}

TEST_F(SnowfallOverlayTest, FlakesFallDriftAndComeBackAtTheTopWhenTheyLeaveTheScreen) {
    SnowfallOverlay overlay;
    overlay.Start();
    // This must be a copy: the flakes are changed in place, and a reference would show the new
    // values on both sides.
    const SnowfallOverlay::Snowflake before = overlay.Snowflakes()[0];
    overlay.Update(0.5f);
    const SnowfallOverlay::Snowflake& after = overlay.Snowflakes()[0];
    EXPECT_FLOAT_EQ(after.y, before.y + before.fallSpeed * 0.5f);
    EXPECT_FLOAT_EQ(after.x, before.x + before.driftSpeed * 0.5f);
    EXPECT_FLOAT_EQ(after.swayPhase, before.swayPhase + before.swayFrequency * 0.5f);

    overlay.Update(1000); // every flake leaves through the bottom or a side
    ASSERT_EQ(overlay.Snowflakes().size(), 80u);
    // Even the slowest flake falls 30 * 1000 units here, far beyond the screen. A recycled flake
    // is put at exactly y = -40 however far it overshot, so a very long frame does no harm.
    for (const auto& flake : overlay.Snowflakes()) {
        EXPECT_EQ(flake.y, -40);
        EXPECT_GE(flake.x, 0);
        EXPECT_LT(flake.x, 2560);
    }
}

TEST_F(SnowfallOverlayTest, TheSnowFadesInOverSixTenthsOfASecond) {
    SnowfallOverlay overlay;
    overlay.Start();
    EXPECT_EQ(overlay.get_FadeAlpha(), 0);
    // 0.15 s of 0.6 s is a quarter. The last step brings the total to 0.8 s, and the alpha stops
    // at 1.
    overlay.Update(0.15f);
    EXPECT_FLOAT_EQ(overlay.get_FadeAlpha(), 0.25f);
    overlay.Update(0.15f);
    EXPECT_FLOAT_EQ(overlay.get_FadeAlpha(), 0.5f);
    overlay.Update(0.5f);
    EXPECT_EQ(overlay.get_FadeAlpha(), 1);
}

TEST_F(SnowfallOverlayTest, ASecondStartDoesNothing) {
    SnowfallOverlay overlay;
    overlay.Start();
    overlay.Update(0.3f);
    const float y = overlay.Snowflakes()[5].y;
    // A restart that filled the overlay again would move the flakes and set the fade back to 0.
    overlay.Start();
    EXPECT_EQ(overlay.Snowflakes()[5].y, y);
    EXPECT_FLOAT_EQ(overlay.get_FadeAlpha(), 0.5f);
}

TEST_F(SnowfallOverlayTest, TheOverlayKeepsItsSizeAfterTheWindowChanges) {
    SnowfallOverlay overlay;
    overlay.Start();
    ScreenPresentation::SetSurfaceSize(5120, 1440, 1);
    // The long step sends every flake back to the top, and the new x shows which width is used for
    // that.
    overlay.Update(1000);
    EXPECT_EQ(overlay.width, 2560);
    EXPECT_EQ(overlay.height, 1440);
    for (const auto& flake : overlay.Snowflakes()) {
        EXPECT_LT(flake.x, 2560) << "recycled across the size it was made with";
    }
}

TEST_F(SnowfallOverlayTest, EachFlakeIsDrawnCentredOnItsSwayedPositionAtItsFlickeringAlpha) {
    SnowfallOverlay overlay;
    overlay.Start();
    // 0.3 s is half of the fade, hence the factor 0.5 in the expected alpha below. It also moves
    // the sway and flicker phases on from their starting values.
    overlay.Update(0.3f);
    overlay.Draw();
    const auto& flakes = overlay.Snowflakes();
    ASSERT_EQ(backend.draws.size(), flakes.size());
    for (std::size_t i = 0; i < flakes.size(); ++i) {
        const auto& flake = flakes[i];
        const auto& draw = backend.draws[i];
        // The bounds start beyond any vertex, so the first one replaces all four.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const auto& v : draw.vertices) {
            left = std::min(left, v.x), right = std::max(right, v.x);
            top = std::min(top, v.y), bottom = std::max(bottom, v.y);
        }
        EXPECT_NEAR(right - left, 16 * flake.scale, 1e-3);
        // Trimmed 4 in from a 24-unit frame: the frame's centre is the flake's.
        EXPECT_NEAR((left + right) / 2, flake.x + flake.swayAmplitude * std::sin(flake.swayPhase), 1e-3);
        // The sway moves a flake sideways only, and its height is used as it is.
        EXPECT_NEAR((top + bottom) / 2, flake.y, 1e-3);
        const float alpha =
            std::clamp(flake.baseAlpha + flake.flickerAmplitude * std::sin(flake.flickerPhase), 0.0f, 1.0f) * 0.5f;
        // The alpha sits in the top byte of the colour and is cut off, not rounded: 0.5 * 255 =
        // 127.5 becomes 127.
        EXPECT_EQ(draw.currentColor >> 24, static_cast<std::uint32_t>(alpha * 255));
        EXPECT_EQ(Vinesnap::Testing::DrawnQuad(draw), flake.quad);
        EXPECT_TRUE(draw.blending);
        EXPECT_EQ(draw.blendSource, 1);
        EXPECT_EQ(draw.blendDestination, 771);
    }
    // A flake's alpha left as the current colour would tint whatever is drawn next.
    EXPECT_EQ(Renderer::GetCurrentColor(), Renderer::OpaqueWhite);
}

TEST_F(SnowfallOverlayTest, DrawingLeavesBlendingAsItFoundIt) {
    SnowfallOverlay overlay;
    overlay.Start();
    overlay.Update(0.3f);
    overlay.Draw();
    EXPECT_TRUE(backend.BlendingEnabled()) << "what the menu draws next must still blend";

    // The other half of the rule: Draw needs blending for itself but must switch it off again if
    // it was off before. Enabling it unconditionally afterwards would pass the first check and
    // fail this one.
    Renderer::Disable(Renderer::StateBlending);
    overlay.Draw();
    EXPECT_FALSE(backend.BlendingEnabled());
}

TEST_F(SnowfallOverlayTest, AMissingFlakeTextureIsLoggedOnceAndLeavesTheOverlayEmpty) {
    Vinesnap::Testing::LogCapture logs;
    // Takes the place of the fixture's texture source, so the snowflakes added in SetUp are not
    // found.
    Vinesnap::Testing::GameTextures none;
    SnowfallOverlay overlay;
    overlay.Start();
    // The second attempt finds no texture either, but must not add a second log entry.
    overlay.Start();
    overlay.Update(1);
    overlay.Draw();

    EXPECT_FALSE(overlay.get_IsRunning());
    EXPECT_TRUE(overlay.Snowflakes().empty());
    EXPECT_TRUE(backend.draws.empty());
    const auto entries = logs.WithName("TextureUnavailable");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].EventId, 1454337206);
    EXPECT_EQ(entries[0].Level, Framework::Diagnostics::LogLevel::Warning);
    EXPECT_EQ(entries[0].Category, "Content.Resources");
    EXPECT_EQ(entries[0].Message, "Snowflake texture unavailable; snowfall is off.");
    EXPECT_NE(entries[0].Exception.find("snowflakes"), std::string::npos);
}

} // namespace
} // namespace Vinesnap::GameMain
