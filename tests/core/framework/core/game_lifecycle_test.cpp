/*
 * Runs the whole life of the game runtime without a window: start, tick, draw, touch, pause,
 * resume and disposal. The fixture installs a factory for a StartingRoot whose startup screen
 * writes every event into a journal, and the tests compare that journal after calling
 * GameLifecycle. Fake asset and audio backends take the place of the platform. Runtime, timers and
 * hooks are static, so each test starts its own runtime and TearDown disposes it.
 */
#include "core/framework/core/game_lifecycle.hpp"

#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/application_settings.hpp"
#include "core/framework/core/controller_test_support.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/gl_canvas.hpp"
#include "core/framework/core/headless_host.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/fake_audio_backend.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace Vinesnap::Framework::Core {
namespace {

using Testing::StartingRoot;

class GameLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be installed before Start, since the bootstrap creates the root and would otherwise
        // not get the recording one.
        Application::set_RootControllerFactory([this] {
            auto root = std::make_unique<StartingRoot>(journal);
            // Called from LoadStartup, so it tells whether Application already answers this root
            // while the root is still loading.
            root->loadStartupCheck = [](const RootController* self) {
                return Application::ExistingRootController() == self;
            };
            return root;
        });
    }
    // The controllers and views hold references to the journal, so they must go before the
    // fixture's members do.
    void TearDown() override { Testing::RuntimeSandbox::DisposeRuntime(); }

    void Start(Language language = Language::LANGEN) {
        GameBootstrap::Initialize(&assets, &audio, 1920, 1080, language, 1.0f);
        // Drops what the start itself recorded, so tests can compare the journal as a whole.
        journal.clear();
    }
    // The cast holds only because the factory above makes a StartingRoot. Call it after Start, as
    // SharedRootController creates a root when there is none.
    StartingRoot& Root() { return static_cast<StartingRoot&>(Application::SharedRootController()); }

    Testing::RuntimeSandbox sandbox;
    Testing::FakeAssetPlatform assets;
    Testing::FakeAudioBackend audio;
    std::vector<std::string> journal;
};

TEST_F(GameLifecycleTest, BootstrapStartsTheRuntimeAndShowsTheFirstScreen) {
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "none");
    GameBootstrap::Initialize(&assets, &audio, 1920, 1080, Language::LANGEN, 1.0f);

    EXPECT_EQ(GameLifecycle::get_State(), GameLifecycle::StateStarted);
    EXPECT_NE(GameLifecycle::get_Runtime(), nullptr);
    EXPECT_EQ(Platform::IAssetPlatform::Installed(), &assets);
    EXPECT_EQ(Media::SoundMgr::get_AudioBackend(), &audio);
    EXPECT_EQ(Visual::ScreenPresentation::Current().surfaceWidth, 1920);
    EXPECT_EQ(Application::SharedCanvas().touchDelegate, &Root());
    EXPECT_TRUE(Root().foundItselfInItsSlot) << "code run by LoadStartup already finds the root";
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "startup");
    // Searches instead of comparing the whole journal, because it was not cleared and may hold
    // other start entries.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "startup show"), journal.end());
}

TEST_F(GameLifecycleTest, SecondStartOnlyLogs) {
    Start();
    Testing::LogCapture logs;
    Application* runtime = GameLifecycle::get_Runtime();

    GameLifecycle::InitRuntime(Language::LANGFR);

    EXPECT_EQ(GameLifecycle::get_Runtime(), runtime);
    EXPECT_EQ(LanguageHelper::get_CurrentLanguage(), Language::LANGEN);
    ASSERT_EQ(logs.Count("AlreadyInitialized"), 1u);
    const auto entry = logs.WithName("AlreadyInitialized")[0];
    EXPECT_EQ(entry.Category, "Application");
    EXPECT_EQ(entry.Message, "Init requested while the runtime is already running; ignored.");
}

TEST_F(GameLifecycleTest, StoredLocaleWinsOverTheGivenLanguage) {
    // Written before Start, because the locale is chosen during the start. The stored language
    // differs from the given one, so the result shows which source won.
    sandbox.SaveFolder().Write("vyn_preferences.json", R"({"PREFS_LOCALE": "fr"})");
    Start(Language::LANGRU);
    EXPECT_EQ(LanguageHelper::get_CurrentLanguage(), Language::LANGFR);
    EXPECT_EQ(Application::get_Settings()->get_Locale(), "fr");
}

TEST_F(GameLifecycleTest, WithoutAStoredLocaleTheSystemLanguageIsUsed) {
    const char* previous = std::getenv("LC_ALL");
    // The pointer from getenv may become invalid once setenv changes the variable, so the text is
    // copied first. An empty optional means the variable was not set.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    Start(Language::LANGRU);
    // The environment belongs to the whole process, so later tests would start in German without
    // this.
    saved ? setenv("LC_ALL", saved->c_str(), 1) : unsetenv("LC_ALL");

    EXPECT_EQ(LanguageHelper::get_CurrentLanguage(), Language::LANGDE);
    EXPECT_EQ(Application::get_Settings()->get_Locale(), "de");
}

TEST_F(GameLifecycleTest, TimersRunBeforeTheScreensAndNeitherWhilePaused) {
    Start();
    // A tick of 16 ms is 0.016 s, above the 0.01 s interval, so the timer fires on each tick that
    // runs. The first leaves 0.006 s; the paused tick adds nothing; the one after the resume
    // reaches 0.022 s and still fires once.
    Helpers::TimerManager::Schedule([this](void*) { journal.push_back("timer"); }, nullptr, 0.01f);

    GameLifecycle::Tick(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"timer", "startup update"}));

    journal.clear();
    GameLifecycle::PauseRuntime();
    GameLifecycle::Tick(16);
    EXPECT_TRUE(journal.empty());

    GameLifecycle::ResumeRuntime();
    GameLifecycle::Tick(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"timer", "startup update"}));
}

TEST_F(GameLifecycleTest, ARuntimeStartedAfterADisposalRunsNoneOfTheOldRuntimesTimers) {
    Start();
    Helpers::TimerManager::Schedule([this](void*) { journal.push_back("old timer"); }, nullptr, 0.0f);
    Helpers::TimerManager::RegisterDelayedObjectCall([this](void*) { journal.push_back("old call"); }, nullptr, 0.0f);
    // Both callbacks have a zero interval and would run on the new runtime's first tick if
    // disposal left them in the static timer list.
    GameLifecycle::DisposeRuntime();

    Start();
    GameLifecycle::Tick(16);
    EXPECT_EQ(journal, (std::vector<std::string>{"startup update"}));
}

TEST_F(GameLifecycleTest, TickAndDrawBeforeStartDoNothing) {
    Testing::RecordingRenderBackend backend;
    GameLifecycle::Tick(16);
    EXPECT_FALSE(GameLifecycle::BackPressed());
    GameLifecycle::OnDrawFrame();
    // Without a runtime a frame is still cleared, but no screen is drawn.
    EXPECT_EQ(backend.calls, std::vector<std::string>{"Clear"});
    EXPECT_EQ(GameLifecycle::get_State(), GameLifecycle::StateNotStarted);
}

TEST_F(GameLifecycleTest, FirstDrawAfterStartDrawsTheActiveScreen) {
    Testing::RecordingRenderBackend backend;
    Start();
    GameLifecycle::OnDrawFrame();
    EXPECT_EQ(GameLifecycle::get_State(), GameLifecycle::StateRunning);
    EXPECT_EQ(journal, std::vector<std::string>{"startup draw"});
}

TEST_F(GameLifecycleTest, PausingTwiceNeedsOneResume) {
    Start();
    // Pausing is only visible on music that plays, and the resume is expected to bring back this
    // state.
    audio.musicState = Media::AudioPlaybackState::Playing;

    GameLifecycle::PauseRuntime();
    GameLifecycle::PauseRuntime();
    // The second pause must not add to the depth, or the single resume below would leave the sound
    // paused.
    EXPECT_EQ(Media::SoundMgr::PauseDepth(), 1);
    EXPECT_TRUE(Root().inputSuspended);
    EXPECT_TRUE(Preferences::get_GameSaveRequested());
    EXPECT_EQ(audio.musicState, Media::AudioPlaybackState::Paused);

    GameLifecycle::ResumeRuntime();
    EXPECT_EQ(Media::SoundMgr::PauseDepth(), 0);
    EXPECT_FALSE(Root().inputSuspended);
    EXPECT_EQ(audio.musicState, Media::AudioPlaybackState::Playing);
    // A resume without a pause must not push the depth below zero, which would swallow the next
    // pause.
    GameLifecycle::ResumeRuntime();
    EXPECT_EQ(Media::SoundMgr::PauseDepth(), 0);
}

TEST_F(GameLifecycleTest, OnlyANewLayoutRelaysTheScreensOut) {
    Start();
    // Same size and scale as in Start, so there is nothing to lay out again.
    GameLifecycle::OnSurfaceChanged(1920, 1080, 1.0f);
    // A zero width is ignored and the last usable presentation stays, as the width of 1920 below
    // shows.
    GameLifecycle::OnSurfaceChanged(0, 1080, 1.0f); // a minimised window
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Visual::ScreenPresentation::Current().surfaceWidth, 1920);

    GameLifecycle::OnSurfaceChanged(1280, 1024, 1.0f);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "startup relayout"), journal.end());
}

TEST_F(GameLifecycleTest, TouchBatchIsOfferedAsEndedThenBeganThenMoved) {
    Start();
    GameLifecycle::ProcessTouches({});
    EXPECT_TRUE(journal.empty());

    // The move comes first in the batch but is expected last, so the order delivered follows the
    // touch state and not the position in the batch. The release at 60 pixels arrives as 60 x 4/3
    // = 80 design units, the move at 30 as 40.
    const std::array<TouchLocation, 2> batch{TouchLocation{1, TouchLocation::StateMoved, Vector(30, 30)},
                                             TouchLocation{2, TouchLocation::StateReleased, Vector(60, 60)}};
    GameLifecycle::ProcessTouches(batch);
    // 1920 x 1080 shows 2560 x 1440 design units: 4/3 units per pixel.
    EXPECT_EQ(journal, (std::vector<std::string>{"startup up 80,80", "startup move 40,40"}));
}

TEST_F(GameLifecycleTest, BackKeyReachesTheActiveScreen) {
    Start();
    EXPECT_TRUE(GameLifecycle::BackPressed());
    EXPECT_EQ(journal, std::vector<std::string>{"startup back"});
}

// Hooks are process-wide, so the test's own hook counts into a static.
int disposeHookRuns = 0;
// Noted inside the hook, because only there can the order of hook and teardown be seen.
bool applicationGoneInHook = false;
void CountDisposal() {
    ++disposeHookRuns;
    applicationGoneInHook = Application::ExistingRootController() == nullptr;
}

TEST_F(GameLifecycleTest, DisposeHooksRunOncePerDisposalAfterTheApplicationIsGone) {
    GameLifecycle::AddDisposeHook(&CountDisposal);
    GameLifecycle::AddDisposeHook(&CountDisposal);
    // A null hook must be dropped at registration or skipped at disposal; calling it would crash.
    GameLifecycle::AddDisposeHook(nullptr);
    Start();
    // Counts from here on, so only the disposals below are measured.
    disposeHookRuns = 0;

    GameLifecycle::DisposeRuntime();
    EXPECT_EQ(disposeHookRuns, 1) << "a hook registered twice runs once";
    EXPECT_TRUE(applicationGoneInHook);

    // No runtime is left at this point, yet the hooks run again.
    GameLifecycle::DisposeRuntime();
    EXPECT_EQ(disposeHookRuns, 2) << "every disposal runs the hooks";
}

TEST(HeadlessHostTest, NamesTheActiveChild) {
    // Ids 0 to 3 have names; the values just outside that range, -1 and 4, must both give "none".
    for (const auto& [id, name] : std::vector<std::pair<int, std::string_view>>{
             {0, "startup"}, {1, "menu"}, {2, "loading"}, {3, "game"}, {-1, "none"}, {4, "none"}}) {
        EXPECT_EQ(HeadlessHost::ControllerName(id), name) << id;
    }
}

} // namespace
} // namespace Vinesnap::Framework::Core
