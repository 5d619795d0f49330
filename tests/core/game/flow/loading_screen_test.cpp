/*
 * Checks how long the loading screen stays up, how its percentage and lamps react to progress, and
 * where its pieces sit. The timing tests boot to the menu, stop the loading clock, hand over a
 * level and count frames until the game screen is active. The percentage and lamp tests skip that
 * path: they build a LoadingView of their own and set its state by hand. The look comes from the
 * global MenuTheme, so tests that need Fizzwork set it before they boot.
 */
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/flow/loading_view.hpp"
#include "core/game/game_test_support.hpp"
#include "support/recording_render_backend.hpp"

namespace Vinesnap::GameMain {
namespace {

using Testing::FlowTest;

class LoadingScreenTest : public FlowTest {
protected:
    // Loading slices end on elapsed time: on a clock that does not move, a slice loads the whole
    // batch, whatever the machine's speed.
    void BootToMenuOnAStoppedClock() {
        BootToMenu();
        // The clock is replaced after the boot, so it is the loads from here on that see no time
        // pass. A test that shuts down and boots again has to go through this helper again.
        Resources().SetClockForTesting([] { return 0.0; });
    }
    // From the hand-over of level 1-1 to the game screen: the frames the loading screen showed.
    int LoadingFramesOfALevel() {
        Menu()->SelectedPack = 0;
        Menu()->SelectedLevel = 0;
        Menu()->HandOverChosenLevel();
        Tick(2); // the map picker leaves at the end of the first frame, the menu at the end of the second
        // GoogleTest's ASSERT macros return without a value and do not compile in a function
        // returning int, so a failure here is recorded and the counting goes on.
        EXPECT_EQ(ActiveChild(), GameRootController::LoadingChildId);
        return TickUntilChild(GameRootController::GameChildId, 300);
    }
};

TEST_F(LoadingScreenTest, QuickBatchStillShowsTheScreenForHalfASecond) {
    BootToMenuOnAStoppedClock();
    // 0.5 / 0.016 is 31.25, so the half second is over in the 32nd frame.
    EXPECT_EQ(LoadingFramesOfALevel(), 32) << "0.5 s of 16 ms frames, then the game";
}

TEST_F(LoadingScreenTest, ClassicLookWithARendererAlsoWaitsForItsBarAndFizzworkHalfASecondAfterAllIsLoaded) {
    Testing::RecordingRenderBackend backend;
    BootToMenuOnAStoppedClock();
    EXPECT_EQ(LoadingFramesOfALevel(), 32) << "100 % shows at once on the first frame";
    Shutdown();

    // The theme changes between the shutdown and the next boot, so the whole second run is built
    // in Fizzwork. Its 34 frames are the 2 until the batch completes plus the 32 that cover half a
    // second.
    MenuTheme::set_Active(MenuStyle::Fizzwork);
    BootToMenuOnAStoppedClock();
    // The batch completes in the second frame; the candy machine lights up, and the screen goes
    // 0.5 s after that.
    EXPECT_EQ(LoadingFramesOfALevel(), 34);
}

TEST_F(LoadingScreenTest, ClassicPercentHalvesTheGapPerFrameNeverFallsAndShowsAHundredAtOnce) {
    BootToMenu();
    LoadingView view;
    view.Show();
    view.AdvanceDisplayedPercent(40);
    EXPECT_FLOAT_EQ(view.DisplayedPercent, 40) << "the first value is taken as it is";
    view.AdvanceDisplayedPercent(60);
    EXPECT_FLOAT_EQ(view.DisplayedPercent, 50);
    view.AdvanceDisplayedPercent(60);
    EXPECT_FLOAT_EQ(view.DisplayedPercent, 55);
    view.AdvanceDisplayedPercent(20);
    EXPECT_FLOAT_EQ(view.DisplayedPercent, 55) << "never backwards";
    // The gap from 55 is 0.8. Halving alone would give 55.4 and leave 0.4, which is under the
    // limit of 0.5, so the target itself is expected.
    view.AdvanceDisplayedPercent(55.8f);
    EXPECT_FLOAT_EQ(view.DisplayedPercent, 55.8f) << "a gap below 0.5 closes";
    EXPECT_FALSE(view.ProgressComplete);
    // Halving would give 77.9 here; 100 is taken whole and sets ProgressComplete in the same call.
    view.AdvanceDisplayedPercent(100);
    EXPECT_FLOAT_EQ(view.DisplayedPercent, 100);
    EXPECT_TRUE(view.ProgressComplete);
    view.Show();
    EXPECT_FLOAT_EQ(view.DisplayedPercent, 0) << "a new showing starts from nothing";
    EXPECT_FALSE(view.ProgressComplete);
}

// The lamps' opacity is the timer divided by 0.05, kept between 0 and 1. At 0.025 s that is 0.5,
// and 255 * 0.5 = 127.5 is cut to 127 by the cast. At opacity 0 no lamp may be drawn at all, not
// even a transparent one.
TEST_F(LoadingScreenTest, FizzworkMachineLightsItsTwoLampsWithinFiftyMillisecondsOfCompletion) {
    MenuTheme::set_Active(MenuStyle::Fizzwork);
    BootToMenu();
    Testing::RecordingRenderBackend backend;
    const Framework::Visual::Texture2D* machine = &Framework::Core::Application::GetTexture("menu_loading_fzw_candy");
    LoadingView view;
    view.Show();
    for (const auto& [timer, alpha] : {std::pair{-1.0f, 0.0f}, std::pair{0.0f, 0.0f}, std::pair{0.025f, 0.5f},
                                       std::pair{0.05f, 1.0f}, std::pair{0.3f, 1.0f}}) {
        view.CompletionTimer = timer;
        backend.ClearRecords();
        view.Draw();
        std::vector<std::uint32_t> lamps;
        for (const Testing::RecordedDraw& draw : backend.draws) {
            const int quad = Testing::DrawnQuad(draw);
            if (draw.texture == machine && (quad == 3 || quad == 7)) {
                // The alpha is the top byte of the packed colour.
                lamps.push_back(draw.currentColor >> 24);
            }
        }
        if (alpha == 0) {
            EXPECT_TRUE(lamps.empty()) << "timer " << timer;
        } else {
            ASSERT_EQ(lamps.size(), 2u) << "timer " << timer;
            EXPECT_EQ(lamps[0], static_cast<std::uint32_t>(255 * alpha)) << "timer " << timer;
            EXPECT_EQ(lamps[1], lamps[0]);
        }
    }
}

TEST_F(LoadingScreenTest, LoadingTextSitsAtTheCentreInTheClassicLookAndLowerInFizzwork) {
    for (const MenuStyle style : {MenuStyle::Classic, MenuStyle::Fizzwork}) {
        MenuTheme::set_Active(style);
        BootToMenu();
        for (const auto& [width, height] : {std::pair{2560, 1440}, std::pair{3440, 1440}, std::pair{1440, 1440}}) {
            Framework::Core::GameLifecycle::OnSurfaceChanged(width, height, 1.0f);
            Loading()->Relayout(Framework::Visual::ScreenPresentation::Current());
            const float scale = Framework::Visual::ContentFit::Scale();
            EXPECT_FLOAT_EQ(Loading()->LoadingText->scaleX, scale);
            EXPECT_FLOAT_EQ(Loading()->LoadingText->y, style == MenuStyle::Fizzwork ? 349.71875f * scale : 0.0f)
                << width << " x " << height;
        }
        Shutdown();
    }
}

TEST_F(LoadingScreenTest, FizzworkSheetHoldsTheBackdropTheChildAndTheScrollAcrossItsBottom) {
    BootToMenu();
    auto child = std::make_unique<Framework::Visual::BaseElement>();
    // The plain pointer is taken before the move, which leaves child null; it serves to recognise
    // the element inside the sheet.
    Framework::Visual::BaseElement* given = child.get();
    std::unique_ptr<Framework::Visual::BaseElement> sheet = LoadingView::CreateFizzworkSheet(std::move(child));
    EXPECT_EQ(sheet->width, 2560);
    EXPECT_EQ(sheet->height, 1440);
    ASSERT_EQ(sheet->ChildsCount(), 3);
    EXPECT_EQ(sheet->GetChild(1), given);
    EXPECT_FLOAT_EQ(sheet->GetChild(2)->y, 1471.25f);
    EXPECT_FLOAT_EQ(sheet->GetChild(2)->scaleX * static_cast<float>(sheet->GetChild(2)->width), 2560.0f);
    EXPECT_EQ(LoadingView::CreateFizzworkSheet(nullptr)->ChildsCount(), 2);
    const float scrollHeight = Framework::Visual::Image::GetQuadSize("menu_loading_fzw_scroll", 0).y;
    // The scroll's centre lies at 1471.25, which is 31.25 below the sheet's edge at 1440. Half its
    // height reaches further down, and the sum is what hangs over.
    EXPECT_FLOAT_EQ(LoadingView::FizzworkSheetOverhang(), scrollHeight / 2 + 31.25f);
}

} // namespace
} // namespace Vinesnap::GameMain
