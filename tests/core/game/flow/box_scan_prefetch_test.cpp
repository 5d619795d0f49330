/*
 * Checks how the root scans a pack's resources in the background and then prefetches what the
 * session lacks. Starting a level starts a scan, one timer polls its task, and a finished result
 * fills a queue that a second timer empties. A timer field of -1 means that timer is stopped, so
 * the tests read the current stage from these two fields. By default scans are held until RunHeld,
 * which executes them on the test's own thread at a chosen moment.
 */
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/scene/game_scene.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace Vinesnap::GameMain {
namespace {

using Testing::FlowTest;

class BoxScanPrefetchTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The runner reads this flag as each scan starts, so clearing it before PlayLevel is early
        // enough.
        scans.RunAtOnce = false;
    }
    // Frames until the prefetch timer runs, at most `limit`.
    static int TicksUntilPrefetching(int limit) {
        int frames = 0;
        while (Root().PrefetchTimer == -1 && frames < limit) {
            Tick();
            ++frames;
        }
        return frames;
    }
};

TEST_F(BoxScanPrefetchTest, PackIsScannedOffTheGameThreadThenPolledAndPrefetchedOneResourcePerFrame) {
    BootToMenu();
    PlayLevel(0, 0);
    ASSERT_EQ(scans.Started, 1);
    EXPECT_EQ(Root().ScannedPack, 0);
    EXPECT_NE(Root().ScanPollTimer, -1) << "the game screen polls the running scan";
    EXPECT_FALSE(Root().SessionResources.contains("bubble_break")) << "level 1-2's art";

    Tick(40);
    EXPECT_EQ(Root().PrefetchTimer, -1) << "nothing to prefetch while the scan runs";
    // A copy taken before the scan ends: names the session already holds would be cached anyway
    // and prove nothing about prefetching.
    const std::set<std::string, std::less<>> before = Root().SessionResources;
    scans.RunHeld();
    std::vector<std::string> images; // of level 1-2, not of level 1-1
    for (const std::string& name : *Root().BoxScanTask->PeekResult()) {
        if (!before.contains(name) && Framework::Core::ResourceMgr::IsImageResource(name)) {
            images.push_back(name);
        }
    }
    // With no image left, the cache checks below would loop over nothing and pass.
    ASSERT_FALSE(images.empty());
    const int polled = TicksUntilPrefetching(40);
    EXPECT_LE(polled, 16) << "the poll comes about every sixteenth frame";
    EXPECT_EQ(Root().ScanPollTimer, -1);

    const std::size_t queued = Resources().PrefetchQueueSize();
    ASSERT_GT(queued, 1u) << "level 1-2 needs art level 1-1 does not";
    // The 1/60 s timer fires on nearly every 16 ms frame, one resource each time.
    int frames = 0;
    while (Root().PrefetchTimer != -1 && frames < 100) {
        const std::size_t session = Root().SessionResources.size();
        Tick();
        ++frames;
        EXPECT_LE(Root().SessionResources.size(), session + 1) << "at most one resource per frame";
    }
    // A 16 ms frame is shorter than the timer's period: 25 frames make 400 ms, which is 24
    // periods, so now and then a frame loads nothing. The slack allows for such frames.
    EXPECT_LE(frames, static_cast<int>(queued) + 3);
    EXPECT_EQ(Resources().PrefetchQueueSize(), 0u);
    EXPECT_EQ(Root().PrefetchTimer, -1) << "a dry queue stops its timer";
    EXPECT_TRUE(Root().SessionResources.contains("bubble_break"));
    for (const std::string& image : images) {
        EXPECT_TRUE(Resources().IsCached(image)) << image;
    }

    // Leaving the game frees what was prefetched with the rest of the session.
    Game()->ExitCode = GameController::ExitMainMenu;
    Game()->Deactivate();
    Tick();
    for (const std::string& image : images) {
        EXPECT_FALSE(Resources().IsCached(image)) << image;
    }
}

TEST_F(BoxScanPrefetchTest, RestartsAndNextLevelsKeepTheScanOfThePackAndANewChoiceStartsANewOne) {
    BootToMenu();
    PlayLevel(0, 0);
    scans.RunHeld();
    Tick(20);
    // Holding the first task keeps its address from being reused, so comparing pointers really
    // tells whether a new task was made.
    const auto first = Root().BoxScanTask;

    // A restart and the next level reload their document through the root.
    auto restart = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(restart->load_string(Testing::SmallLevel().c_str()));
    Root().PrepareMapAndEnsureResources(std::move(restart), "1_1.xml");
    EXPECT_EQ(Root().BoxScanTask, first);
    EXPECT_EQ(scans.Started, 1);
    Game()->Scene()->LoadNextMap();
    EXPECT_EQ(Root().BoxScanTask, first);
    EXPECT_EQ(scans.Started, 1);

    // Another pack during play scans that pack.
    Root().CurrentPack = 1;
    Root().StartBoxResourceScanIfNeeded();
    EXPECT_EQ(scans.Started, 2);
    EXPECT_EQ(Root().ScannedPack, 1);
    Root().CurrentPack = 0;
    scans.RunHeld();

    Game()->ExitCode = GameController::ExitMainMenu;
    Game()->Deactivate();
    ASSERT_LT(TickUntilChild(GameRootController::MenuChildId), 200);
    PlayLevel(0, 0);
    EXPECT_EQ(scans.Started, 3) << "a level chosen in the menu scans its pack anew";
}

TEST_F(BoxScanPrefetchTest, ScanResultTheSessionAlreadyHoldsStartsNoPrefetch) {
    // Written before the boot reads the catalogue. Pack 0 then has level 1-1 alone, whose
    // resources playing it has already loaded.
    WritePacks(1, 1);
    BootToMenu();
    PlayLevel(0, 0);
    scans.RunHeld();
    Tick(20);
    EXPECT_EQ(Root().ScanPollTimer, -1);
    EXPECT_EQ(Root().PrefetchTimer, -1);
    EXPECT_EQ(Resources().PrefetchQueueSize(), 0u);
}

TEST_F(BoxScanPrefetchTest, ScanReadsThePackAsItWasWhenItStarted) {
    BootToMenu();
    PlayLevel(0, 0);
    // The game thread moves on before the pool runs the scan.
    Root().CurrentPack = 1;
    MenuTheme::set_Active(MenuStyle::Fizzwork);
    scans.RunHeld();
    ASSERT_TRUE(Root().BoxScanTask->IsDone());
    // Read straight from the task without a tick, so the root's poll plays no part here.
    const auto& names = Root().BoxScanTask->PeekResult();
    ASSERT_TRUE(names.has_value());
    EXPECT_TRUE(names->contains("bubble_break")) << "level 1-2 of the scanned pack";
    EXPECT_FALSE(names->contains("obj_bouncer")) << "not level 2-1 of the pack chosen since";
    EXPECT_FALSE(names->contains("char_support_fizzwork"));
    EXPECT_EQ(Root().ScannedPack, 0);
}

TEST_F(BoxScanPrefetchTest, FailedScanQueuesNothingAndTheNextStartOfTheSamePackScansAgain) {
    BootToMenu();
    // Replaced after BootToMenu, because Boot installs the fixture's own runner. The real work is
    // ignored, and the task comes back already ended by the exception.
    Root().SetTaskRunnerForTesting([this](std::function<GameRootController::ScanResult()>) {
        ++scans.Started;
        auto task = std::make_shared<GameRootController::ScanTask>();
        task->Execute([]() -> GameRootController::ScanResult { throw std::runtime_error("disk gone"); });
        return task;
    });
    PlayLevel(0, 0);
    Tick(20);
    EXPECT_EQ(Root().PrefetchTimer, -1);
    EXPECT_EQ(Root().ScanPollTimer, -1);
    Root().StartBoxResourceScanIfNeeded();
    EXPECT_EQ(scans.Started, 2);
}

TEST_F(BoxScanPrefetchTest, DisposalWaitsForAScanStillRunning) {
    BootToMenu();
    std::shared_ptr<GameRootController::ScanTask> running;
    std::thread worker;
    Root().SetTaskRunnerForTesting([&](std::function<GameRootController::ScanResult()> work) {
        running = std::make_shared<GameRootController::ScanTask>();
        // The thread holds its own reference to the task, and the delay lets disposal begin while
        // the scan is still unfinished.
        worker = std::thread([task = running, work = std::move(work)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            task->Execute(work); // reads the catalogue and the content folder
        });
        return running;
    });
    PlayLevel(0, 0);
    ASSERT_NE(running, nullptr);
    // Nothing is held in the fixture's runner here, so the waiting has to come from the runtime's
    // disposal.
    Shutdown();
    // Asked before the join, since after it the scan would be done in any case.
    EXPECT_TRUE(running->IsDone()) << "the runtime went only after the scan ended";
    worker.join();
}

} // namespace
} // namespace Vinesnap::GameMain
