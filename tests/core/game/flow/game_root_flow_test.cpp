/*
 * Runs the root controller through whole screen changes by ticking frames, and checks after each
 * one which child is active, which packs are cached, and what was logged or sent to the presence
 * service. The tests boot through the fixture, then set a choice or an exit code on the current
 * screen and tick until the root has moved on. Nearly every road between menu and game passes
 * through the loading screen, so its mode is checked on the way. Expected log counts are totals
 * since boot or the last clear, so the order of the steps matters.
 */
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/flow/map_picker_controller.hpp"
#include "core/game/scene/game_scene.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using Testing::FlowTest;
using Testing::SmallLevel;

// The fixture's assets behind a recorder of the decodes asked for and the images loaded, in order.
class RecordingAssets final : public Framework::Platform::IAssetPlatform {
public:
    // The installed platform is read in the initializer list, before the body replaces it, so the
    // destructor can put the same one back. Recorders must therefore go in the reverse order of
    // their creation.
    explicit RecordingAssets(IAssetPlatform& inner) : inner_(inner), previous_(Installed()) { Install(this); }
    ~RecordingAssets() override { Install(previous_); }
    RecordingAssets(const RecordingAssets&) = delete;
    RecordingAssets& operator=(const RecordingAssets&) = delete;

    Framework::Platform::ITextureHandle* Load(std::string_view path) override {
        // Noted before forwarding, so a request is in the list whatever the inner platform
        // answers.
        events.push_back("load " + std::string(path));
        return inner_.Load(path);
    }
    Framework::Platform::ImageDimensionsResult ImageDimensions(std::string_view path) override {
        return inner_.ImageDimensions(path);
    }
    std::unique_ptr<Framework::Platform::ITextureHandle> TintedRegion(const Framework::Platform::ITextureHandle* texture,
                                                                      int x, int y, int width, int height, float red,
                                                                      float green, float blue) override {
        return inner_.TintedRegion(texture, x, y, width, height, red, green, blue);
    }
    void PrepareImage(std::string_view path) override {
        events.push_back("prepare " + std::string(path));
        inner_.PrepareImage(path);
    }
    bool IsImageReady(std::string_view path) override { return inner_.IsImageReady(path); }
    void DiscardPreparedImage(std::string_view path) override { inner_.DiscardPreparedImage(path); }
    void FreeImage(std::string_view path) override { inner_.FreeImage(path); }
    std::int64_t TakePeakPreparedPixelBytes() override { return inner_.TakePeakPreparedPixelBytes(); }
    Framework::Visual::FontGeneric* Font(std::string_view name) override { return inner_.Font(name); }
    void ClearFontCache() override { inner_.ClearFontCache(); }

    // One list for both kinds of event, so that positions show whether a prepare came before a
    // load.
    std::vector<std::string> events;

private:
    // Not owned: the wrapped platform has to outlive the recorder.
    IAssetPlatform& inner_;
    IAssetPlatform* previous_;
};

class GameRootFlowTest : public FlowTest {
protected:
    // Leaves the game screen with the exit code, as its buttons do.
    void LeaveGame(int exitCode) {
        // A failed assertion returns from this helper only, and the calling test carries on. The
        // exit code is set before deactivating because the root picks the loading screen's mode
        // from it, and a single frame has to be enough for the switch.
        ASSERT_NE(Game(), nullptr);
        Game()->ExitCode = exitCode;
        Game()->Deactivate();
        Tick();
        ASSERT_EQ(ActiveChild(), GameRootController::LoadingChildId);
    }

    Testing::FakePresence presence;
};

TEST_F(GameRootFlowTest, NormalStartLoadsTheStartupPackShowsTheStartupScreenThenTheMenu) {
    // Installed before the boot, otherwise the start-up screen's Setup call would not be recorded.
    Framework::Platform::PlatformServices::set_Presence(&presence);
    Boot();
    EXPECT_EQ(ActiveChild(), GameRootController::StartupChildId);
    EXPECT_TRUE(Resources().IsCached("korv_loaderbar")) << "loaded at once, before the first frame";
    EXPECT_TRUE(Resources().IsCached("korvath_logo_anim"));
    ASSERT_FALSE(presence.calls.empty());
    EXPECT_EQ(presence.calls.back(), "Setup") << "the start-up screen starts the presence connection";
    // Emptied so that the exact match further down sees only what the arrival in the menu sends.
    presence.calls.clear();
    EXPECT_EQ(Root().transitionType, Framework::Core::RootController::TransitionNone);

    ASSERT_LT(TickUntilChild(GameRootController::MenuChildId), 2000);
    EXPECT_EQ(Root().GetChild(GameRootController::StartupChildId), nullptr);
    EXPECT_NE(Loading(), nullptr) << "the prebuilt loading screen took child 2";
    EXPECT_EQ(Root().PrebuiltLoadingController, nullptr);
    EXPECT_EQ(Root().PrebuiltMenuController, nullptr);
    EXPECT_EQ(Menu()->StartViewId, MenuController::MainMenuViewId);
    EXPECT_FALSE(Resources().IsCached("korv_loaderbar")) << "the start-up pack is freed";
    EXPECT_TRUE(Resources().IsCached("menu_bgr")) << "the menu pack came with the start-up batch";
    EXPECT_EQ(logs.Count("ShowingMenu"), 1u);
    EXPECT_THAT(presence.calls, ElementsAre("MenuPresence"));
    EXPECT_EQ(Root().transitionType, Framework::Core::RootController::TransitionNone) << "no renderer, no fade";
}

TEST_F(GameRootFlowTest, ScreenSwitchesFadeWhenARendererDraws) {
    // The backend has to exist before the boot, since the transition type is checked right after
    // the menu appears. Without one, the start-up test expects no transition.
    Testing::RecordingRenderBackend backend;
    BootToMenu();
    EXPECT_EQ(Root().transitionType, Framework::Core::RootController::TransitionFade);
}

TEST_F(GameRootFlowTest, ChosenLevelLoadsBehindTheLoadingScreenAndPlaysInTheGameScreen) {
    BootToMenu();
    Menu()->SelectedPack = 0;
    Menu()->SelectedLevel = 1;
    Menu()->HandOverChosenLevel();
    // The chosen level reaches the root within the call itself, while the screen change needs the
    // frames ticked below.
    EXPECT_EQ(Root().CurrentLevel, 1);
    EXPECT_FALSE(Root().MapPickerMode);
    Tick(2);
    ASSERT_EQ(ActiveChild(), GameRootController::LoadingChildId);
    EXPECT_EQ(Loading()->Mode, LoadingController::ModeLevel);
    EXPECT_EQ(Root().GetChild(GameRootController::MenuChildId), nullptr) << "the menu is deleted when a level starts";
    EXPECT_FALSE(Resources().IsCached("menu_bgr")) << "and its pack freed";
    EXPECT_EQ(Root().CurrentMapName, "1_2.xml");
    EXPECT_TRUE(Root().SessionResources.contains("obj_pump")) << "the level's own resources";

    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    EXPECT_TRUE(Resources().IsCached("hud_ui"));
    EXPECT_TRUE(Resources().IsCached("bgr_01_p1")) << "the pack's backgrounds";
    // The game screen can be active before it has a scene, so either a waiting greeting or a
    // finished scene is accepted.
    EXPECT_TRUE(Root().GreetingPending || Game()->Scene() != nullptr);
    ASSERT_EQ(logs.Count("ControllerBuilt"), 1u);
    EXPECT_EQ(logs.WithName("ControllerBuilt")[0].Field("Controller"), "game");
    EXPECT_EQ(logs.Count("LevelReady"), 1u) << "the loading screen's level-ready line";
}

TEST_F(GameRootFlowTest, PicturesEveryLevelDrawsAreDecodedAheadWhileTheLoadingScreenShows) {
    BootToMenu();
    // Created after the menu is up, so start-up decodes and loads stay out of the list. As a local
    // it also restores the fixture's platform before the fixture is torn down.
    RecordingAssets recorder(assets);
    Menu()->SelectedPack = 0;
    Menu()->SelectedLevel = 1;
    Menu()->HandOverChosenLevel();
    Tick(2);
    ASSERT_EQ(ActiveChild(), GameRootController::LoadingChildId);
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    // Reaching the game child is not enough, as the scene may come some frames later. The wait is
    // capped so that a scene that never appears fails the assertion instead of hanging the test.
    for (int frame = 0; frame < 200 && Game()->Scene() == nullptr; ++frame) {
        Tick();
    }
    ASSERT_NE(Game()->Scene(), nullptr);
    // Answers the position of the first match, or the list's size when there is none. With 40
    // events and a load at 25, a missing prepare gives 40, and 40 < 25 fails, so the comparison
    // below also catches a picture that was never prepared.
    const auto first = [&](const std::string& event) {
        return std::find(recorder.events.begin(), recorder.events.end(), event) - recorder.events.begin();
    };
    for (const std::string_view picture : GameScene::PicturesOfEveryLevel()) {
        const std::string path = "images/" + std::string(picture);
        const auto prepared = first("prepare " + path);
        const auto loaded = first("load " + path);
        ASSERT_LT(loaded, static_cast<std::ptrdiff_t>(recorder.events.size())) << path << " is drawn by the scene";
        EXPECT_LT(prepared, loaded) << path << " is decoded on the pool before it is loaded";
    }
}

TEST_F(GameRootFlowTest, LeavingTheGameGoesThroughTheLoadingScreenToTheMenuScreenOfTheExitCode) {
    // The first three fields set up the round, and the last two are the loading mode and menu view
    // expected from it.
    struct Case {
        int pack;
        int exitCode;
        bool outro;
        int mode;
        int startView;
    };
    for (const Case& c : {
             // The outro counts only after the last pack. Leaving pack 0 for the next one opens
             // view 5 even with an outro, while leaving pack 1 opens view 7 with an outro and view
             // 5 without.
             Case{0, GameController::ExitMainMenu, false, LoadingController::ModeMainMenu, 0},
             Case{0, GameController::ExitLevelSelect, false, LoadingController::ModeLevelSelect, 6},
             Case{0, GameController::ExitNextPack, true, LoadingController::ModeNextPack, 5},
             Case{1, GameController::ExitNextPack, false, LoadingController::ModeNextPack, 5},
             Case{1, GameController::ExitNextPack, true, LoadingController::ModeNextPack, 7},
         }) {
        SCOPED_TRACE("pack " + std::to_string(c.pack) + ", exit " + std::to_string(c.exitCode) +
                     (c.outro ? ", outro" : ""));
        // Each round writes its own packs and boots afresh, because the outro setting differs
        // between rows.
        WritePacks(2, 1, c.outro);
        BootToMenu();
        PlayLevel(c.pack, 0);
        const std::string cover = c.pack == 0 ? "bgr_01_cover" : "bgr_02_cover";
        LeaveGame(c.exitCode);
        EXPECT_EQ(Loading()->Mode, c.mode);
        EXPECT_EQ(Root().GetChild(GameRootController::GameChildId), nullptr);
        EXPECT_TRUE(Root().SessionResources.empty());
        EXPECT_FALSE(Resources().IsCached("menu_results")) << "the game pack is freed";
        EXPECT_FALSE(Resources().IsCached(c.pack == 0 ? "bgr_01_p1" : "bgr_02_p1")) << "and every box background";

        ASSERT_LT(TickUntilChild(GameRootController::MenuChildId), 200);
        EXPECT_EQ(Menu()->StartViewId, c.startView);
        // Comparing two booleans covers both directions: the cover must be cached in the level
        // selection row and gone in the four others.
        EXPECT_EQ(Resources().IsCached(cover), c.mode == LoadingController::ModeLevelSelect)
            << "the level screen keeps its pack's cover; every other cover is freed";
        EXPECT_TRUE(Resources().IsCached("menu_bgr"));
        // Pending only in the third row, where pack 0 still has a pack after it. Both pack 1 rows
        // expect false.
        EXPECT_EQ(Menu()->NextPackPending, c.mode == LoadingController::ModeNextPack && c.pack == 0);
        // The game screen's line comes first and the menu's second, which is why the menu is read
        // at index 1.
        ASSERT_EQ(logs.Count("ControllerBuilt"), 2u);
        EXPECT_EQ(logs.WithName("ControllerBuilt")[1].Field("Controller"), "menu");
        // The root is shut down before the next round boots, and the log is cleared so that the
        // count of two holds again.
        Shutdown();
        logs.Clear();
    }
}

TEST_F(GameRootFlowTest, LeavingTheGameShowsTheMenuPresence) {
    Framework::Platform::PlatformServices::set_Presence(&presence);
    BootToMenu();
    PlayLevel(0, 0);
    // Drops what the boot and the level sent, leaving only the call made on the way out.
    presence.calls.clear();
    LeaveGame(GameController::ExitMainMenu);
    EXPECT_THAT(presence.calls, ElementsAre("MenuPresence"));
}

TEST_F(GameRootFlowTest, PlaytestStartsAtTheLoadingScreenAndAChangedLevelComesBackThroughIt) {
    const std::string level = overlay.Write("mine.xml", SmallLevel()).string();
    // Activated before the boot, because the session decides which child the root starts with.
    CustomLevelSession::Activate(level);
    Boot();
    EXPECT_EQ(ActiveChild(), GameRootController::LoadingChildId);
    EXPECT_EQ(Root().CurrentPack, 0);
    EXPECT_EQ(Root().CurrentLevel, 0);
    EXPECT_EQ(Root().GetChild(GameRootController::StartupChildId), nullptr);
    EXPECT_TRUE(Resources().IsCached("korv_loaderbar"));
    EXPECT_FALSE(Resources().IsCached("tap")) << "no other start-up resources";
    EXPECT_FALSE(Resources().IsCached("menu_bgr"));
    // In playtest the map name is the whole path of the file, not a pack's name such as 1_2.xml.
    EXPECT_EQ(Root().CurrentMapName, level);
    EXPECT_EQ(logs.Count("LevelLoadStarted"), 1u);
    EXPECT_EQ(scans.Started, 0) << "playtest mode scans no pack";

    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    // A change that needs art nothing has loaded goes through the loading screen again.
    overlay.Write("mine.xml", SmallLevel(R"(<target x="320" y="400"/><pump x="100" y="100"/>)"));
    // Called directly after the rewrite. The exit code is set within the call, and the next frame
    // makes the switch.
    Game()->ApplyCustomLevelChange();
    EXPECT_EQ(Game()->ExitCode, GameController::ExitReloadCustomLevel);
    Tick();
    EXPECT_EQ(ActiveChild(), GameRootController::LoadingChildId);
    EXPECT_EQ(Loading()->Mode, LoadingController::ModeLevel);
    // A running total: one start from the boot and one from the reload.
    EXPECT_EQ(logs.Count("LevelLoadStarted"), 2u);
    // The new pump's art is tracked as soon as the loading screen shows, and is checked in the
    // cache only once the game screen is back.
    EXPECT_TRUE(Root().SessionResources.contains("obj_pump"));
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    EXPECT_TRUE(Resources().IsCached("obj_pump"));
}

TEST_F(GameRootFlowTest, AChosenLevelThatDoesNotLoadLeavesThePlayerInTheMenu) {
    BootToMenu();
    // Broken only after the menu is up, so the failure comes from loading the chosen level and not
    // from the boot.
    overlay.Write("maps/1_2.xml", "<level><unclosed>");
    Menu()->SelectedPack = 0;
    Menu()->SelectedLevel = 1;
    Menu()->HandOverChosenLevel();
    // A good level shows the loading screen within 2 frames of the same call, so 10 leave ample
    // time for a wrong switch to show.
    Tick(10);
    EXPECT_EQ(ActiveChild(), GameRootController::MenuChildId);
    // The child id alone would not prove that the root's active controller is the menu object
    // itself.
    EXPECT_EQ(Root().activeController, Menu()) << "the menu is shown again, not a blank picker";
    EXPECT_FALSE(Root().CurrentMap());
    ASSERT_EQ(logs.Count("LevelNotLoaded"), 1u);
    EXPECT_EQ(logs.WithName("LevelNotLoaded")[0].Level, Framework::Diagnostics::LogLevel::Error);
    EXPECT_EQ(logs.WithName("LevelNotLoaded")[0].Category, "Content.Xml");
    EXPECT_EQ(logs.WithName("LevelNotLoaded")[0].Field("MapName"), "1_2.xml");

    // The next choice works.
    Menu()->SelectedLevel = 0;
    // Level 1_1 was left intact, so this shows that the failed load does not block the same menu
    // from handing over another choice.
    Menu()->HandOverChosenLevel();
    EXPECT_LT(TickUntilChild(GameRootController::GameChildId), 200);
}

} // namespace
} // namespace Vinesnap::GameMain
