/*
 * Covers the path from a changed level file to a reload. A watcher's callback marks a gate with
 * the time of the change, the gate lets one consume through after a quiet period, and a decision
 * by loaded resources picks an instant reload or a loading screen. Time is passed in or read from
 * an injected clock, so the quiet period is tested without sleeping. The fixture's factory keeps
 * the callback so that tests can fire it from a thread of their choice, even after the watcher is
 * destroyed. The log messages of a playtest are checked last.
 */
#include "core/framework/platform/file_watcher_factory.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/scene/custom_level_reload_decision.hpp"
#include "core/game/scene/custom_level_watcher.hpp"
#include "core/game/scene/pending_change_gate.hpp"
#include "core/game/scene/playtest_log.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Vinesnap::GameMain {
namespace {

using namespace std::chrono_literals;
using Clock = PendingChangeGate::Clock;

TEST(PendingChangeGateTest, BurstOfChangesIsConsumedOnceAfterTheQuietPeriod) {
    PendingChangeGate gate(100ms);
    const Clock::time_point start{};
    // With no change noted the gate stays shut, however much time has passed.
    EXPECT_FALSE(gate.TryConsume(start + 1s));
    for (int event = 0; event < 3; ++event) {
        gate.NotifyChanged(start + event * 30ms);
        EXPECT_FALSE(gate.TryConsume(start + event * 30ms + 20ms));
    }
    const Clock::time_point third = start + 60ms;
    // The changes came at 0, 30 and 60 ms. At 159 ms the first two are more than 100 ms old, so a
    // refusal here shows that the quiet period counts from the last change.
    EXPECT_FALSE(gate.TryConsume(third + 99ms));
    // The end of the period is inclusive: 160 - 60 is exactly 100 ms. This consume also clears the
    // change, so the next one fails.
    EXPECT_TRUE(gate.TryConsume(third + 100ms));
    EXPECT_FALSE(gate.TryConsume(third + 200ms));
}

TEST(CustomLevelReloadDecisionTest, ReloadsInstantlyOnlyWhenEveryRequiredResourceIsLoaded) {
    const std::set<std::string, std::less<>> loaded = {"hud_ui", "obj_hook"};
    // The blank names are not in the loaded set, so this list counts as covered only because
    // blanks are skipped.
    const std::vector<std::string> covered = {"hud_ui", " ", "", "obj_hook"};
    const std::vector<std::string> newArt = {"hud_ui", "obj_rocket"};
    const std::vector<std::string> blanks = {"", "  "};
    const std::vector<std::string> none;
    // Pointers let a case pass null: a null required list asks for nothing, and a null loaded set
    // has nothing loaded.
    struct Case {
        const std::vector<std::string>* required;
        const std::set<std::string, std::less<>>* loaded;
        CustomLevelReloadKind kind;
    };
    const Case cases[] = {
        {nullptr, &loaded, CustomLevelReloadKind::Instant},
        {&none, nullptr, CustomLevelReloadKind::Instant},
        {&covered, &loaded, CustomLevelReloadKind::Instant},
        {&newArt, &loaded, CustomLevelReloadKind::LoadingScreen},
        {&covered, nullptr, CustomLevelReloadKind::LoadingScreen},
        {&blanks, nullptr, CustomLevelReloadKind::Instant},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(CustomLevelReloadDecision::Decide(cases[i].required, cases[i].loaded), cases[i].kind) << i;
    }
}

// A watch whose callback keeps arriving from its own thread, also after the watch is gone, the way
// a platform call already under way may still finish.
class StubbornWatch : public Framework::Platform::IFileWatch {};

class RecordingFactory : public Framework::Platform::IFileWatcherFactory {
public:
    std::unique_ptr<Framework::Platform::IFileWatch> Watch(const std::string& folderName, const std::string& name,
                                                           std::function<void()> onChange) override {
        folder = folderName;
        fileName = name;
        // Kept apart from the returned watch, so destroying the watch does not stop a test from
        // calling it.
        callback = std::move(onChange);
        return std::make_unique<StubbornWatch>();
    }

    std::string folder;
    std::string fileName;
    std::function<void()> callback;
};

class CustomLevelWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { Framework::Platform::PlatformServices::set_FileWatcherFactory(&factory); }
    // The services were given the address of a fixture member, so it is taken back before the
    // fixture is destroyed.
    void TearDown() override { Framework::Platform::PlatformServices::set_FileWatcherFactory(nullptr); }

    RecordingFactory factory;
};

TEST_F(CustomLevelWatcherTest, WatchesTheLevelsFolderForItsFileAndMarksTheGate) {
    Clock::time_point now{};
    // The clock captures now by reference, so assigning now moves the watcher's time.
    CustomLevelWatcher watcher("/levels/work/canyon.xml", 1000000, [&now] { return now; });
    ASSERT_TRUE(watcher.IsWatching());
    EXPECT_EQ(factory.folder, "/levels/work");
    EXPECT_EQ(factory.fileName, "canyon.xml");

    for (int event = 0; event < 3; ++event) {
        now = Clock::time_point{} + event * 30ms;
        factory.callback();
    }
    // The last callback ran at 60 ms and now still holds that time, so these two lines ask at 150
    // and 160 ms.
    EXPECT_FALSE(watcher.Gate.TryConsume(now + 90ms));
    EXPECT_TRUE(watcher.Gate.TryConsume(now + 100ms));
}

TEST_F(CustomLevelWatcherTest, WatchesNothingWithoutAFolderAFileNameOrAFactory) {
    // No slash means no folder; the next path ends in a slash and so has no file name.
    EXPECT_FALSE(CustomLevelWatcher("canyon.xml", 1000000).IsWatching());
    EXPECT_FALSE(CustomLevelWatcher("/levels/", 1000000).IsWatching());
    Framework::Platform::PlatformServices::set_FileWatcherFactory(nullptr);
    EXPECT_FALSE(CustomLevelWatcher("/levels/canyon.xml", 1000000).IsWatching());
}

TEST_F(CustomLevelWatcherTest, DisposeWaitsForACallbackUnderWayAndLaterCallbacksTouchNothing) {
    std::mutex lock;
    std::condition_variable changed;
    bool insideClock = false;
    bool releaseClock = false;
    // The callback reads this clock, so blocking in it holds the callback halfway for as long as
    // the test needs. The wait gives up the mutex while it sleeps, which lets the test thread set
    // releaseClock.
    auto watcher = std::make_unique<CustomLevelWatcher>("/levels/canyon.xml", 1000000, [&] {
        std::unique_lock guard(lock);
        insideClock = true;
        changed.notify_all();
        changed.wait(guard, [&] { return releaseClock; });
        return Clock::time_point{};
    });
    const std::function<void()> callback = factory.callback;

    std::thread watcherThread([&callback] { callback(); });
    {
        std::unique_lock guard(lock);
        // Dispose must not start before the callback is inside the clock, or there would be
        // nothing for it to wait for.
        changed.wait(guard, [&] { return insideClock; });
    }
    std::atomic<bool> disposed = false;
    std::thread disposer([&] {
        watcher->Dispose();
        disposed = true;
    });
    // Gives Dispose time to return too early. A slow machine can hide such an error but cannot
    // make a correct Dispose fail.
    std::this_thread::sleep_for(50ms);
    // Not a fatal assertion: leaving here with both threads unjoined would end the process in
    // their destructors.
    EXPECT_FALSE(disposed) << "Dispose returned while a callback still used the gate";
    {
        std::lock_guard guard(lock);
        // Set under the mutex, so the waiting clock cannot miss the change between its check and
        // its sleep.
        releaseClock = true;
    }
    changed.notify_all();
    disposer.join();
    watcherThread.join();
    EXPECT_TRUE(disposed);

    // The watcher is gone; a late call from the platform thread must not reach it (ASan watches).
    watcher.reset();
    std::thread late([&callback] { callback(); });
    late.join();
}

TEST(PlaytestLogTest, MessagesUseTheirTemplatesInThePlaytestCategory) {
    Testing::LogCapture logs;
    PlaytestLog::SessionActive("/levels/canyon.xml");
    PlaytestLog::Handshake("vynx-playtest 1 0.1.0");
    PlaytestLog::LevelChanged(CustomLevelReloadKind::LoadingScreen, 23);
    PlaytestLog::LevelRejected("Level file not found: /levels/canyon.xml");

    const std::vector<Testing::CapturedLogEntry> entries = logs.Entries();
    // Fatal, because the indexing below needs all four entries.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Message, "Playtest active for '/levels/canyon.xml'");
    EXPECT_EQ(entries[1].Message, "Playtest handshake: vynx-playtest 1 0.1.0");
    // The reload kind is logged by its name, not its number.
    EXPECT_EQ(entries[2].Message, "Playtest level changed; LoadingScreen reload, 23 resources required");
    EXPECT_EQ(entries[3].Message, "Playtest level rejected: Level file not found: /levels/canyon.xml");
    EXPECT_EQ(entries[3].Level, Framework::Diagnostics::LogLevel::Warning);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.Category, "Playtest");
    }
    EXPECT_EQ(entries[0].Level, Framework::Diagnostics::LogLevel::Information);
}

} // namespace
} // namespace Vinesnap::GameMain
