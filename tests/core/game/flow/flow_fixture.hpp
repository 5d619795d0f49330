#pragma once

// The game flow on a content fixture: the generated content folder with a few files of the test
// laid over it (two packs, three small levels), the headless asset platform on the generated
// images, a fixed date, and the runtime started through the flow root as the program starts it.
// Every test ticks at 16 ms and draws after every tick.
//
//   FlowTest: SetUp writes the fixture; Boot() starts the runtime; Tick(n) runs n frames.

#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/helpers/task.hpp"
#include "core/framework/platform/content_store.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "core/game/flow/game_controller.hpp"
#include "core/game/flow/game_flow.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/loading_controller.hpp"
#include "core/game/flow/startup_controller.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::Testing {

// The generated content with the files of a folder laid over it: a file of the folder wins.
class OverlayContentStore final : public Framework::Platform::IContentStore {
public:
    OverlayContentStore(std::filesystem::path overlay, std::filesystem::path content)
        : overlay_(std::move(overlay)), content_(std::move(content)) {}

    std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const override {
        std::string path(relativePath);
        for (char& c : path) {
            if (c == '\\') {
                c = '/';
            }
        }
        if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/')) {
            return std::nullopt;
        }
        const std::filesystem::path mine = overlay_ / path;
        std::error_code error;
        if (std::filesystem::exists(mine, error)) {
            return mine;
        }
        return content_ / path;
    }

private:
    std::filesystem::path overlay_;
    std::filesystem::path content_;
};

// Presence calls in order.
class FakePresence final : public Framework::Platform::IRichPresence {
public:
    void Setup() override { calls.emplace_back("Setup"); }
    void MenuPresence() override { calls.emplace_back("MenuPresence"); }
    void SetLevelPresence(int pack, int level, int stars, bool showResult, std::string_view levelNameKey,
                          std::optional<int> score, std::optional<int> seconds) override {
        calls.push_back("SetLevelPresence(" + std::to_string(pack) + "," + std::to_string(level) + "," +
                        std::to_string(stars) + "," + (showResult ? "result" : "none") + "," +
                        std::string(levelNameKey) + "," + std::to_string(score.value_or(-1)) + "," +
                        std::to_string(seconds.value_or(-1)) + ")");
    }
    std::vector<std::string> calls;
};

// The desktop host as the game sees it: exits counted, key presses kept until the test empties
// them (the real host empties them after every update).
class FakeHost final : public Framework::Platform::IHostApp {
public:
    void Exit() override { ++exits; }
    void OpenUrl(std::string_view url) override { urls.emplace_back(url); }
    void DrawMovie() override {}
    Framework::Platform::PendingKeyPresses& get_PendingKeyPresses() override { return keys; }

    Framework::Platform::PendingKeyPresses keys;
    int exits = 0;
    std::vector<std::string> urls;
};

// The root's scan runner: runs each scan at once, or holds it until the test lets it run.
class ControllableScanRunner {
public:
    using ScanTask = GameMain::GameRootController::ScanTask;
    using ScanResult = GameMain::GameRootController::ScanResult;

    bool RunAtOnce = true;
    int Started = 0;

    GameMain::GameRootController::TaskRunner Runner() {
        return [this](std::function<ScanResult()> work) {
            ++Started;
            auto task = std::make_shared<ScanTask>();
            if (RunAtOnce) {
                task->Execute(work);
            } else {
                held_.push_back({task, std::move(work)});
            }
            return task;
        };
    }
    // Runs every held scan, oldest first.
    void RunHeld() {
        while (!held_.empty()) {
            auto [task, work] = std::move(held_.front());
            held_.pop_front();
            task->Execute(work);
        }
    }
    std::size_t Held() const { return held_.size(); }

private:
    struct HeldScan {
        std::shared_ptr<ScanTask> task;
        std::function<ScanResult()> work;
    };
    std::deque<HeldScan> held_;
};

// A small level: a candy on a rope over the mascot, or whatever objects the caller gives.
inline std::string SmallLevel(const std::string& objects = R"(<grab x="320" y="50" radius="-1" length="100"/>
    <target x="320" y="400"/>)") {
    return R"(<level><layer name="settings"><map width="640" height="480"/><gameDesign ropePhysicsSpeed="1"/>)"
           R"(<candy x="320" y="150"/></layer><layer name="objects">)" +
           objects + "</layer></level>";
}

class FlowTest : public ::testing::Test {
protected:
    static constexpr int Frame = 16;

    void SetUp() override {
        GameMain::LevelContext::Reset();
        Framework::Platform::PlatformServices::set_ContentStore(&store);
        WritePacks(2, 1);
        overlay.Write("maps/1_1.xml", SmallLevel());
        overlay.Write("maps/1_2.xml",
                      SmallLevel(R"(<target x="320" y="400"/><bubble x="100" y="100"/><pump x="200" y="100"/>)"));
        overlay.Write("maps/2_1.xml", SmallLevel(R"(<target x="320" y="400"/><bouncer1 x="100" y="100"/>)"));
        Month(5);
        GameMain::MenuTheme::set_Active(GameMain::MenuStyle::Classic);
        GameMain::CustomLevelSession::ResetForTesting();
    }

    void TearDown() override {
        Shutdown();
        // The runtime's disposal leaves the asset platform installed; this one dies with the test.
        Framework::Platform::IAssetPlatform::Install(nullptr);
        GameMain::SpecialEvents::SetClockForTesting(nullptr);
        GameMain::MenuTheme::set_Active(GameMain::MenuStyle::Classic);
        GameMain::CustomLevelSession::ResetForTesting();
        GameMain::PackConfig::ResetForTesting();
        GameMain::LevelContext::Reset();
        Framework::Platform::PlatformServices::set_ContentStore(nullptr);
    }

    // Pack 0 has `firstPackLevels` levels, pack 1 `secondPackLevels`; an outro video on request.
    void WritePacks(int firstPackLevels, int secondPackLevels, bool outro = false) {
        const auto pack = [](int levels, int n, int unlock) {
            const std::string two = n < 10 ? "0" + std::to_string(n) : std::to_string(n);
            return R"({"levelCount": )" + std::to_string(levels) + R"(, "unlockStars": )" + std::to_string(unlock) +
                   R"(, "boxBackground": ["bgr_)" + two + R"(_p1", "bgr_)" + two + R"(_p2"], "boxCover": ["bgr_)" +
                   two + R"(_cover"], "musicPack": "vyn_original", "packName": "BOX1_LABEL"})";
        };
        overlay.Write("vynoriginal_packs.json",
                      R"({"packs": [)" + pack(firstPackLevels, 1, 0) + "," + pack(secondPackLevels, 2, 30) + "]}");
        overlay.Write("packlist.json", std::string(R"({"entries": [{"boxDataName": "vynoriginal_packs", )") +
                                           (outro ? R"("outroVideo": "outro", )" : "") + R"("saveSlot": 0}]})");
        GameMain::PackConfig::ResetForTesting();
    }

    static void Month(int month) {
        GameMain::SpecialEvents::SetClockForTesting(
            [month] { return GameMain::LocalDateTime{2024, month, 15, 12, 0, 0}; });
    }

    // The runtime as the program starts it, with the scan runner of the test.
    void Boot() {
        Framework::Core::Preferences::SetPackCatalogue(&GameMain::PackConfig::Catalogue());
        GameMain::GameFlow::Install();
        Framework::Core::GameBootstrap::Initialize(&assets, nullptr, 2560, 1440, Framework::Language::LANGEN, 1.0f);
        Root().SetTaskRunnerForTesting(scans.Runner());
    }

    // A pool runs every scan in the end; the runtime's disposal waits for it.
    void Shutdown() {
        scans.RunHeld();
        Framework::Core::GameLifecycle::DisposeRuntime();
    }

    static GameMain::GameRootController& Root() { return *GameMain::GameRootController::Current(); }
    static int ActiveChild() { return Root().activeChildID; }
    static Framework::Core::ResourceMgr& Resources() { return Framework::Core::Application::SharedResourceMgr(); }

    template <class Controller> static Controller* Child(int id) {
        return static_cast<Controller*>(Root().GetChild(id));
    }
    static GameMain::MenuController* Menu() { return Child<GameMain::MenuController>(1); }
    static GameMain::LoadingController* Loading() { return Child<GameMain::LoadingController>(2); }
    static GameMain::GameController* Game() { return Child<GameMain::GameController>(3); }

    // One frame: a 16 ms tick and a draw.
    static void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Framework::Core::GameLifecycle::Tick(Frame);
            Framework::Core::GameLifecycle::OnDrawFrame();
        }
    }
    // Frames until the root shows the child, at most `limit`; answers how many ran.
    static int TickUntilChild(int child, int limit = 2000) {
        int frames = 0;
        while (ActiveChild() != child && frames < limit) {
            Tick();
            ++frames;
        }
        return frames;
    }

    // From the start to the menu, its fade (with a renderer) over.
    void BootToMenu() {
        Boot();
        ASSERT_LT(TickUntilChild(1), 2000) << "the start-up screen never handed over to the menu";
        for (int frames = 0; Root().IsTransitionRunning() && frames < 100; ++frames) {
            Tick();
        }
    }

    // The menu hands the level over; the loading screen loads it; the game shows it.
    void PlayLevel(int pack, int level) {
        ASSERT_EQ(ActiveChild(), 1);
        Menu()->SelectedPack = pack;
        Menu()->SelectedLevel = level;
        Menu()->HandOverChosenLevel();
        ASSERT_LT(TickUntilChild(3), 2000) << "the level never reached the game screen";
    }

    RuntimeSandbox sandbox;
    TemporaryFolder overlay;
    OverlayContentStore store{overlay.Path(), VINESNAP_CONTENT_DIR};
    Framework::Platform::HeadlessAssetPlatform assets{VINESNAP_CONTENT_DIR};
    ControllableScanRunner scans;
    LogCapture logs;
};

} // namespace Vinesnap::Testing
