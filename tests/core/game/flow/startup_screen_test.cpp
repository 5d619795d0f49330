/*
 * Checks the startup screen from activation to the menu: loading in slices, the easing bar, the
 * splash and its disclaimer, and the ways in which the splash can end. Tests boot, tick until the
 * controller leaves its loading phase, and then touch, wait or resize. Splash files written to the
 * overlay stand in for the installed one. The importer keeps what it has read under the file's
 * path, so that entry must be forgotten around each test and before each new variant.
 */
#include "core/common/content_paths.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/update_service.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/flow/splash_layout.hpp"

#include <fstream>
#include <iterator>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Rectangle;
using Framework::Core::TouchLocation;
using Testing::FlowTest;

constexpr const char* SplashPath = "images/animations/korv_splash.xml";

class StartupScreenTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Framework::Visual::FlashXmlImporter::ForgetForTesting(SplashPath);
    }
    void TearDown() override {
        FlowTest::TearDown();
        Framework::Visual::FlashXmlImporter::ForgetForTesting(SplashPath);
    }
    static StartupController* Startup() { return Child<StartupController>(GameRootController::StartupChildId); }
    // The generated splash with its root timeline renumbered.
    void WriteSplashWithoutTimelineZero() {
        std::ifstream in(std::filesystem::path(VINESNAP_CONTENT_DIR) / SplashPath);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The search runs from the end, because the root's timeline 0 is the last one in the file
        // and nested elements may have their own.
        const std::size_t root = text.rfind("<Timeline ID=\"0\">");
        ASSERT_NE(root, std::string::npos);
        // 17 is the length of the tag being replaced. Just the number changes, so the animation
        // remains but the controller finds no timeline 0.
        text.replace(root, 17, "<Timeline ID=\"1\">");
        overlay.Write(SplashPath, text);
    }
    // Frames until the splash starts, at most `limit`.
    static int TicksUntilSplash(int limit = 300) {
        int frames = 0;
        // The loop also ends when the startup screen is gone, which happens if no splash can be
        // shown, so callers check the phase or the active child afterwards.
        while (Startup() != nullptr && Startup()->Phase == StartupController::PhaseLoading && frames < limit) {
            Tick();
            ++frames;
        }
        return frames;
    }
    static void Touch(int state) {
        const TouchLocation touch{0, state, Framework::Core::Vector(100, 100)};
        Framework::Core::GameLifecycle::ProcessTouches(std::span(&touch, 1));
    }
};

class CountingUpdateService final : public Framework::Platform::IUpdateService {
public:
    void StartIfNeeded() override { ++starts; }
    bool TryConsumeUpdate(Framework::Platform::UpdateInfo&) override { return false; }
    int starts = 0;
};

TEST_F(StartupScreenTest, ActivationStartsTheReleaseCheckAndLoadsTheFirstMenuInSlices) {
    CountingUpdateService updates;
    // The service is registered before the boot, since activation is what calls StartIfNeeded.
    Framework::Platform::PlatformServices::set_UpdateService(&updates);
    Boot();
    EXPECT_EQ(updates.starts, 1);
    ASSERT_NE(Startup(), nullptr);
    EXPECT_EQ(Resources().ResourceDelegate, Startup());
    EXPECT_TRUE(Resources().IsLoadingTimerRunning());
    TicksUntilSplash();
    EXPECT_TRUE(Resources().IsCached("menu_buttons"));
    EXPECT_TRUE(Resources().IsCached("menu_bgr")) << "the theme's menu pack";
    EXPECT_FALSE(Resources().IsCached("menu_audio_fzw")) << "the fizzwork pieces only in that theme";
    EXPECT_NE(Root().PrebuiltMenuController, nullptr) << "the menus are built ahead when the batch completes";
}

TEST_F(StartupScreenTest, BarEasesUpBySixteenPercentOfTheGapPerUpdateBeforeTheSplashStarts) {
    Boot();
    Resources().SetClockForTesting([] { return 0.0; }); // the second update loads the whole batch
    // The first update leaves the bar at 0. The second completes the batch and covers 16 % of the
    // gap to 100; the third adds 16 % of the remaining 84 and gives 29.44.
    Tick(2);
    EXPECT_FLOAT_EQ(Startup()->DisplayedPercent, 16.0f);
    Tick();
    EXPECT_FLOAT_EQ(Startup()->DisplayedPercent, 16.0f + 84.0f * 0.16f);
    // The 3 are the frames already ticked above. After n steps the gap is 100 * 0.84^n, which is
    // 0.54 at 30 steps and 0.45 at 31, the first below the 0.5 that ends the easing.
    const int frames = TicksUntilSplash() + 3;
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 33) << "about thirty updates of easing";
    EXPECT_GE(Startup()->DisplayedPercent, 99.5f);
}

TEST_F(StartupScreenTest, TouchSkipsOnlyTheSplashAndTheSplashsEndOpensTheMenu) {
    Boot();
    Touch(TouchLocation::StatePressed);
    Tick();
    EXPECT_FALSE(Startup()->Finished) << "a touch while loading skips nothing";
    TicksUntilSplash();
    ASSERT_EQ(Startup()->Phase, StartupController::PhaseSplash);
    EXPECT_NEAR(Startup()->SplashDuration, 3.2f, 1e-4f) << "the length of the file's timeline 0";
    // The touch marks the screen as finished at once, but the menu takes over in the next frame.
    Touch(TouchLocation::StatePressed);
    EXPECT_TRUE(Startup()->Finished);
    Tick();
    EXPECT_EQ(ActiveChild(), GameRootController::MenuChildId);
    Shutdown();

    Boot();
    TicksUntilSplash();
    int frames = 0;
    // Without a touch, 3.2 s take about 200 frames. The cap of 400 keeps a splash that does not
    // end from hanging the test.
    while (ActiveChild() == GameRootController::StartupChildId && frames < 400) {
        Tick();
        ++frames;
    }
    EXPECT_EQ(ActiveChild(), GameRootController::MenuChildId);
    EXPECT_NEAR(frames * 0.016f, 3.2f, 0.05f) << "the end of timeline 0 hands over";
}

TEST_F(StartupScreenTest, SplashWithoutTimelineZeroUsesItsDefaultLengthAndEndsOnlyOnATouch) {
    WriteSplashWithoutTimelineZero();
    Boot();
    TicksUntilSplash();
    ASSERT_EQ(Startup()->Phase, StartupController::PhaseSplash);
    EXPECT_FLOAT_EQ(Startup()->SplashDuration, 3.214f);
    // 400 frames are 6.4 s, twice the default length. That length fades the disclaimer, but it is
    // the end of timeline 0 that hands over to the menu, and this file has none.
    Tick(400);
    EXPECT_EQ(ActiveChild(), GameRootController::StartupChildId);
    EXPECT_FLOAT_EQ(Startup()->DisclaimerText->color.a, 0) << "its disclaimer has faded";
    Touch(TouchLocation::StatePressed);
    Tick();
    EXPECT_EQ(ActiveChild(), GameRootController::MenuChildId);
}

TEST_F(StartupScreenTest, MissingOrBrokenSplashIsReportedOnceAndTheMenuFollows) {
    for (const char* splash : {"", "<FlashAnimation width=\"10\"", "<NotFlash/>"}) {
        // Without this the importer could answer from the previous round's file. The log is
        // cleared at the end of the round for the same reason, so that the count of 1 holds for
        // each variant.
        Framework::Visual::FlashXmlImporter::ForgetForTesting(SplashPath);
        if (*splash != '\0') {
            overlay.Write(SplashPath, splash);
        } else {
            overlay.Write(SplashPath, "");
        }
        Boot();
        TicksUntilSplash();
        Tick(3);
        EXPECT_EQ(ActiveChild(), GameRootController::MenuChildId) << splash;
        EXPECT_EQ(logs.Count("SplashUnavailable"), 1u) << splash;
        Shutdown();
        logs.Clear();
    }
}

TEST_F(StartupScreenTest, DisclaimerShowsAtThreeQuartersAndFadesOutInTheSplashsLastQuarterSecond) {
    // The opacity is 0.765 * (1 - fade / 0.25), so half the fade gives 0.3825. At 1.0 the formula
    // would be negative and has to be held at 0.
    for (const auto& [fade, alpha] :
         {std::pair{0.0f, 0.765f}, std::pair{0.125f, 0.3825f}, std::pair{0.25f, 0.0f}, std::pair{1.0f, 0.0f}}) {
        EXPECT_NEAR(StartupController::DisclaimerAlpha(fade), alpha, 1e-6f) << fade;
    }
    Boot();
    TicksUntilSplash();
    ASSERT_NE(Startup()->DisclaimerText, nullptr);
    EXPECT_NEAR(Startup()->DisclaimerText->color.a, 0.765f, 1e-6f);
    EXPECT_EQ(Startup()->DisclaimerText->color.r, 0.0f) << "black";
}

TEST_F(StartupScreenTest, SplashLayoutFitsTheSplashAndPutsTheDisclaimerAtItsBottom) {
    struct Case {
        Rectangle bounds;
        Rectangle box;
        float scale, width, y;
    };
    // The splash keeps its 1200 x 800 shape. In 2560 x 1440 the height limits it to a factor of
    // 1.8, giving 2160 x 1440 with 200 free on each side. In 1920 x 1440 the width limits it to
    // 1.6, giving 1920 x 1280 with 80 above and below. The disclaimer shrinks with the box height,
    // here by 1280 / 1440, and stands 35 scaled units above the box's bottom.
    for (const Case& c : {
             Case{Rectangle(0, 0, 2560, 1440), Rectangle(200, 0, 2160, 1440), 0.65f, 2304, 1405},
             Case{Rectangle(0, 0, 1920, 1440), Rectangle(0, 80, 1920, 1280), 0.65f * 1280 / 1440,
                  1920 * 0.9f / (1280.0f / 1440), 80 + 1280 - 35 * 1280.0f / 1440},
         }) {
        const SplashLayout layout = SplashLayout::For(c.bounds, 1200, 800);
        EXPECT_FLOAT_EQ(layout.Box.x, c.box.x);
        EXPECT_FLOAT_EQ(layout.Box.y, c.box.y);
        EXPECT_FLOAT_EQ(layout.Box.width, c.box.width);
        EXPECT_FLOAT_EQ(layout.Box.height, c.box.height);
        EXPECT_FLOAT_EQ(layout.DisclaimerScale, c.scale);
        EXPECT_FLOAT_EQ(layout.DisclaimerWidth, c.width);
        EXPECT_FLOAT_EQ(layout.DisclaimerY, c.y);
    }
}

TEST_F(StartupScreenTest, RelayoutDuringTheSplashRecentresIt) {
    Boot();
    TicksUntilSplash();
    // The surface changes while the splash plays, and the expected values are computed from the
    // new bounds, so a layout kept from the boot size would fail.
    Framework::Core::GameLifecycle::OnSurfaceChanged(1920, 1440, 1.0f);
    const Rectangle visible = Framework::FrameworkTypes::get_VisibleBounds();
    EXPECT_FLOAT_EQ(Startup()->Splash->x, visible.width / 2);
    EXPECT_FLOAT_EQ(Startup()->Splash->scaleX, SplashLayout::For(visible, 1200, 800).Box.width / 1200);
    EXPECT_FLOAT_EQ(Startup()->DisclaimerText->y, SplashLayout::For(visible, 1200, 800).DisclaimerY);
}

} // namespace
} // namespace Vinesnap::GameMain
