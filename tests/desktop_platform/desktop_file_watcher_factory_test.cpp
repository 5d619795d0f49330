/*
 * Exercises folder watching against real file changes in temporary folders, and event decoding
 * against a hand-built inotify buffer. A table drives the factory: each case prepares a folder,
 * starts a watch, makes one change and then checks a counter that the callback raises. The counter
 * is atomic because the test reads it while callbacks may still be adding to it. Later tests build
 * a watch directly to check disposal, a missing folder and queue overflow.
 */
#include "desktop_platform/desktop_file_watcher_factory.hpp"

#include "support/eventually.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/inotify.h>

namespace Vinesnap::Desktop::Platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Watch = DesktopFileWatcherFactory::FileWatch;

// One row of the table. What before does happens ahead of the watch and so is no change to report;
// only change runs while the watch is active.
struct WatchCase {
    const char* name;
    const char* filter;
    std::function<void(const Testing::TemporaryFolder&)> before; // files that exist before the watch
    std::function<void(const Testing::TemporaryFolder&)> change;
    bool callsBack;
    std::chrono::milliseconds limit; // how long to wait for the call, or to be sure none comes
};

TEST(DesktopFileWatcherFactoryTest, CallsBackForChangesOfMatchingFilesOnly) {
    const auto nothing = [](const Testing::TemporaryFolder&) {};
    // Gives a case an existing level.xml, so that its change acts on a file that was there when
    // the watch began.
    const auto level = [](const Testing::TemporaryFolder& f) { f.Write("level.xml", "<map/>"); };
    const std::vector<WatchCase> cases = {
        {"saving the watched file in place", "level.xml", level,
         [](const Testing::TemporaryFolder& f) { f.Write("level.xml", "<map a='1'/>"); }, true, 5000ms},
        {"saving another file of the folder", "level.xml", level,
         [](const Testing::TemporaryFolder& f) { f.Write("other.xml", "<map/>"); }, false, 300ms},
        {"deleting the watched file", "level.xml", level,
         [](const Testing::TemporaryFolder& f) { fs::remove(f.Path() / "level.xml"); }, false, 300ms},
        {"creating it again after a delete", "level.xml", nothing,
         [](const Testing::TemporaryFolder& f) { f.Write("level.xml", "<map/>"); }, true, 5000ms},
        {"renaming a temporary file onto the name", "level.xml", level,
         [](const Testing::TemporaryFolder& f) {
             // The new content is written under a second name and reaches level.xml only through
             // the rename, so the watch has to notice a move onto the name and not just writes to
             // it.
             f.Write("level.xml.tmp", "<map b='2'/>");
             fs::rename(f.Path() / "level.xml.tmp", f.Path() / "level.xml");
         },
         true, 5000ms},
        {"a wildcard filter takes every match", "*.xml", nothing,
         [](const Testing::TemporaryFolder& f) { f.Write("b.xml", "x"); }, true, 5000ms},
        {"a wildcard filter ignores other names", "*.xml", nothing,
         [](const Testing::TemporaryFolder& f) { f.Write("b.txt", "x"); }, false, 300ms},
        {"a sub-folder of the watched name is no file", "level.xml", nothing,
         [](const Testing::TemporaryFolder& f) { fs::create_directory(f.Path() / "level.xml"); }, false, 300ms},
    };
    DesktopFileWatcherFactory factory;
    for (const WatchCase& c : cases) {
        // A fresh folder for each case keeps the events of one case from counting in the next.
        Testing::TemporaryFolder folder;
        c.before(folder);
        std::atomic<int> calls{0};
        auto watch = factory.Watch(folder.Path().string(), c.filter, [&calls] { ++calls; });
        c.change(folder);
        if (c.callsBack) {
            // Asks for at least one call and not exactly one, since a single save can raise
            // several inotify events.
            EXPECT_TRUE(Testing::Eventually([&] { return calls > 0; }, c.limit)) << c.name;
        } else {
            // That no call comes can only be shown by waiting out the whole limit; the four such
            // cases add about 1.2 seconds.
            std::this_thread::sleep_for(c.limit);
            EXPECT_EQ(calls, 0) << c.name;
        }
        // Ends the watch while the folder and the counter its callback refers to still exist.
        watch.reset();
    }
}

TEST(DesktopFileWatcherFactoryTest, NoCallbackStartsAfterDispose) {
    Testing::TemporaryFolder folder;
    std::atomic<int> calls{0};
    Watch watch(folder.Path().string(), "level.xml", [&calls] { ++calls; });
    folder.Write("level.xml", "1");
    // Proves that the watch works first; otherwise the silence checked after Dispose would mean
    // nothing.
    ASSERT_TRUE(Testing::Eventually([&] { return calls > 0; }, 5000ms));

    watch.Dispose();
    // Disposing twice has to be harmless.
    watch.Dispose();
    // Read only after Dispose has returned, and not assumed to be 1, because the first write may
    // have called back more than once.
    const int settled = calls;
    folder.Write("level.xml", "2");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(calls, settled);
}

TEST(DesktopFileWatcherFactoryTest, MissingFolderFailsTheWatch) {
    Testing::TemporaryFolder folder;
    // The constructor itself reports the missing folder, so no watch object ever exists for it.
    EXPECT_THROW(Watch((folder.Path() / "gone").string(), "level.xml", [] {}), std::system_error);
}

// Two matching events, one of another name, and a queue overflow, as inotify packs them.
TEST(DesktopFileWatcherFactoryTest, QueueOverflowCallsBackOnce) {
    std::vector<char> buffer;
    // Appends one record: the fixed header, then the name in a zero-filled field whose size is
    // stored in len.
    const auto add = [&buffer](std::uint32_t mask, const char* name) {
        const std::size_t length = name != nullptr ? 16 : 0; // names are padded
        std::vector<char> record(sizeof(inotify_event) + length, 0);
        auto* event = reinterpret_cast<inotify_event*>(record.data());
        event->wd = 1;
        event->mask = mask;
        event->len = static_cast<std::uint32_t>(length);
        if (name != nullptr) {
            // Copies at most 15 characters, so the last byte of the field stays zero and ends the
            // name.
            std::strncpy(record.data() + sizeof(inotify_event), name, length - 1);
        }
        buffer.insert(buffer.end(), record.begin(), record.end());
    };
    add(IN_MODIFY, "level.xml");
    add(IN_MODIFY, "notes.txt");
    add(IN_Q_OVERFLOW, nullptr);
    add(IN_MOVED_TO, "level.xml");
    // Two records named level.xml give two calls and the nameless overflow gives the third;
    // notes.txt gives none.
    EXPECT_EQ(Watch::CallbacksFor(buffer.data(), buffer.size(), "level.xml"), 3);
    // Without its last three bytes the final record is incomplete, which leaves one match and the
    // overflow.
    EXPECT_EQ(Watch::CallbacksFor(buffer.data(), buffer.size() - 3, "level.xml"), 2) << "a cut record is not read";
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
