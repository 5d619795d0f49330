/*
 * Checks how the desktop window gets, keeps and saves its size, in two layers. The sizing rules,
 * FitToDisplay and NextMaximizedState, are static, so they run on tables of plain numbers without
 * a window. The fixture tests then put a service over a real SDL window: Initialize comes first,
 * ToggleFullScreen moves it in and out of full screen, and the live size, the remembered windowed
 * size and the saved preferences are compared. Their expected numbers hold only on a 1920 x 1080
 * display without borders.
 */
#include "desktop_platform/sdl_window_service.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/xvfb_display.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::Desktop::Platform {
namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;
using Extent = SdlWindowService::Extent;
using MaximizedState = SdlWindowService::MaximizedState;

TEST(SdlWindowServiceTest, FitToDisplayClampsToTheLimitsAndTheUsableArea) {
    const SDL_Rect usable{0, 0, 1920, 1040};
    // The height loses 30 + 8, so at most 1040 - 38 = 1002 is left; the width loses 8 + 8, so at
    // most 1920 - 16 = 1904.
    const SdlWindowService::Borders borders{30, 8, 8, 8};
    struct Case {
        int width, height;
        Extent expected;
        const char* why;
    };
    for (const Case& c : {
             // Width and height are fitted independently: -5 x 700 takes the default width 1920 -
             // 100 = 1820 but keeps the valid height 700. The default is already under the border
             // limit of 1904, so the borders do not reduce it further.
             Case{0, 0, {1820, 940}, "no size: the area less 100 in each direction"},
             Case{-5, 700, {1820, 700}, "a negative width is no size"},
             Case{100, 100, {320, 480}, "below the minimum"},
             Case{1280, 5000, {1280, 1002}, "5000 becomes 4096, then the area less the borders"},
             Case{5000, 800, {1904, 800}, "the area less the side borders"},
         }) {
        EXPECT_EQ(SdlWindowService::FitToDisplay(c.width, c.height, usable, borders), c.expected) << c.why;
    }
    // On a display smaller than the minimum the display wins.
    EXPECT_EQ(SdlWindowService::FitToDisplay(800, 800, SDL_Rect{0, 0, 300, 400}, {}), (Extent{300, 400}));
    // The borders need more than the display has (10 - 16 and 10 - 38 are negative), and the
    // result stops at 1 so that a window size is never zero or below.
    EXPECT_EQ(SdlWindowService::FitToDisplay(800, 800, SDL_Rect{0, 0, 10, 10}, {30, 8, 8, 8}), (Extent{1, 1}));
}

TEST(SdlWindowServiceTest, NextMaximizedStateRecordsOnlyRealMaximisesAndRestores) {
    constexpr std::uint32_t Max = SDL_WINDOW_MAXIMIZED;
    // The expected pair is in the order maximized, wasMaximized: the state to remember, then
    // whether the flag was set at the last look.
    struct Case {
        bool maximized, wasMaximized;
        std::uint32_t flags;
        int width, height;
        MaximizedState expected;
        const char* why;
    };
    // The windowed size is 1280 x 720 in every row. A newly set flag at that size changes only
    // wasMaximized, while the same flag at 1920 x 1040 changes both values. Full screen and
    // minimised rows must return the pair they were given, whatever the other flags say.
    for (const Case& c : {
             Case{false, false, Max, 1280, 720, {false, true}, "maximised but still the windowed size: only noted"},
             Case{false, true, Max, 1920, 1040, {false, true}, "no change in the flag: unchanged"},
             Case{false, false, Max, 1920, 1040, {true, true}, "a maximise that changed the size"},
             Case{true, true, 0, 1280, 720, {false, false}, "a restore"},
             Case{true, true, SDL_WINDOW_FULLSCREEN | Max, 1920, 1080, {true, true}, "full screen never touches it"},
             Case{true, true, SDL_WINDOW_MINIMIZED, 1, 1, {true, true}, "minimise never touches it"},
             Case{false, false, SDL_WINDOW_MINIMIZED | Max, 1920, 1040, {false, false}, "minimised and maximised"},
             Case{false, false, 0, 1920, 1040, {false, false}, "a plain resize"},
         }) {
        EXPECT_EQ(
            SdlWindowService::NextMaximizedState(c.maximized, c.wasMaximized, c.flags, c.width, c.height, 1280, 720),
            c.expected)
            << c.why;
    }
}

// The real window on a private X server of 1920 x 1080 without a window manager (no borders).
class SdlWindowServiceWindowTest : public ::testing::Test {
protected:
    // The display must be there before SDL_Init, because SDL connects to it when the video
    // subsystem starts.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Created hidden, so that the shown flag checked after Initialize proves that the service
        // showed the window.
        window = SDL_CreateWindow("Window service test", 0, 0, 800, 600,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so the window may still be null.
    // The service is a local of the test body and is destroyed before the window it was given.
    void TearDown() override {
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }

    Testing::RuntimeSandbox sandbox;
    SDL_Window* window = nullptr;
};

TEST_F(SdlWindowServiceWindowTest, FirstRunFitsTheDisplayAndRemembersTheSize) {
    SdlWindowService service(window);
    service.Initialize(0, 0, false, false);

    // 0 x 0 means no saved size: 1920 - 100 = 1820 and 1080 - 100 = 980. Centring leaves (1920 -
    // 1820) / 2 = 50 on the left and (1080 - 980) / 2 = 50 at the top.
    EXPECT_EQ(service.Width(), 1820);
    EXPECT_EQ(service.Height(), 980);
    EXPECT_EQ(service.PixelWidth(), 1820) << "Xvfb has one pixel a point";
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(x, 50) << "centred";
    EXPECT_EQ(y, 50);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_WINDOW_WIDTH), 1820);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_WINDOW_HEIGHT), 980);
    EXPECT_FALSE(Preferences::GetBooleanForKey(Keys::PREFS_WINDOW_FULLSCREEN));
    EXPECT_TRUE(Preferences::get_GameSaveRequested());
    EXPECT_EQ(Framework::Visual::ScreenPresentation::Current().surfaceWidth, 1820) << "the game got the pixel size";

    // The middle of the 1820 x 980 window; with one pixel a point it must map to itself.
    const auto view = service.MapWindowToView(910, 490);
    EXPECT_FLOAT_EQ(view.x, 910);
    EXPECT_FLOAT_EQ(view.y, 490);
}

TEST_F(SdlWindowServiceWindowTest, SavedSizeIsClampedAndFullScreenRoundTripComesBackToIt) {
    SdlWindowService service(window);
    service.Initialize(100, 700, false, false);
    // Only the width is changed: 100 rises to the minimum of 320, while 700 lies between the
    // minimum of 480 and the display's 1080.
    EXPECT_EQ(service.WindowedWidth(), 320);
    EXPECT_EQ(service.WindowedHeight(), 700);

    service.ToggleFullScreen();
    ASSERT_TRUE(service.get_IsFullScreen());
    EXPECT_EQ(service.Width(), 1920);
    EXPECT_EQ(service.Height(), 1080);
    EXPECT_EQ(service.WindowedWidth(), 320) << "a full-screen size is never remembered";
    EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_WINDOW_FULLSCREEN));

    service.ToggleFullScreen();
    EXPECT_FALSE(service.get_IsFullScreen());
    // The way back uses the remembered windowed size, which is why the full-screen 1920 x 1080
    // must not overwrite it.
    EXPECT_EQ(service.Width(), 320);
    EXPECT_EQ(service.Height(), 700);
    EXPECT_FALSE(Preferences::GetBooleanForKey(Keys::PREFS_WINDOW_FULLSCREEN));
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_WINDOW_WIDTH), 320);
}

TEST_F(SdlWindowServiceWindowTest, SavedFullScreenStartsFullScreenAndKeepsTheWindowedSize) {
    SdlWindowService service(window);
    service.Initialize(1024, 768, true, false);
    EXPECT_TRUE(service.get_IsFullScreen());
    // Starting in full screen must still record the size passed in, or leaving full screen later
    // would have no windowed size to return to.
    EXPECT_EQ(service.WindowedWidth(), 1024);
    EXPECT_EQ(service.WindowedHeight(), 768);
    EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_WINDOW_FULLSCREEN));
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_WINDOW_WIDTH), 1024);
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
