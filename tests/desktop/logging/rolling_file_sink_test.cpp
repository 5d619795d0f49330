/*
 * Exercises the log file writer from its queue to the disk: rolling by size, moving to another
 * file when opening fails, dropping lines when there is no file, and waiting when the queue is
 * full. Lines go in through Enqueue, and the files are read after the sink is disposed or
 * destroyed, because queued lines may not be on disk before that. A callback given to the
 * constructor answers which file to try after a failure.
 */
#include "desktop/logging/rolling_file_sink.hpp"

#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace Vinesnap::Desktop::Logging {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as it stands, so sizes and line ends can be compared exactly. A file
// that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The answer of a caller with no second choice: after a failed open the sink is left without a
// file.
std::optional<fs::path> NoOtherFile(const fs::path&, const std::system_error&) {
    return std::nullopt;
}

// No separator goes in between: 184502 with number 2 becomes 1845022, and the process-like suffix
// 77 with number 3 becomes 773.
TEST(RollingFileSinkTest, RolledNamePutsTheNumberRightBeforeTheExtension) {
    EXPECT_EQ(RollingFileSink::RolledName("/l/vynx-20250131-184502.log", 2), fs::path("/l/vynx-20250131-1845022.log"));
    EXPECT_EQ(RollingFileSink::RolledName("/l/vynx-20250131-184502-77.log", 3),
              fs::path("/l/vynx-20250131-184502-773.log"));
}

TEST(RollingFileSinkTest, FileJustPastTheLimitRollsIntoTwoThenThreeAndTheBaseStartsEmpty) {
    Testing::TemporaryFolder folder;
    const fs::path base = folder.Path() / "vynx-run.log";
    const std::string header = "Vinesnap\r\nheader\r\n";
    folder.Write("vynx-run.log", header);
    // 1023 characters and a line end: the 1024th line takes the file to 1 MiB plus the header.
    const std::string filler(1023, 'a');
    // 1024 lines of 1024 bytes are 1048576 bytes, and the 18 header bytes already there count too.
    // After 1023 lines the file is still below 1 MiB, so the roll cannot come early.
    const int linesPerFile = 1024;
    {
        RollingFileSink sink(base, &NoOtherFile);
        for (int i = 0; i < linesPerFile; ++i) {
            sink.Enqueue(filler);
        }
        sink.Enqueue("first after the roll");
        for (int i = 0; i < linesPerFile; ++i) {
            sink.Enqueue(std::string(1023, 'b'));
        }
        sink.Enqueue("second after the roll");
        // The destructor runs after this as well, so disposing twice has to be harmless.
        sink.Dispose();
    }
    const std::string two = Read(folder.Path() / "vynx-run2.log");
    EXPECT_EQ(two.size(), header.size() + linesPerFile * 1024u);
    EXPECT_EQ(two.substr(0, header.size()), header) << "the old content, header and all";
    const std::string three = Read(folder.Path() / "vynx-run3.log");
    // The text has 20 characters and its line end makes 21, the offset used for the size below.
    EXPECT_EQ(three.substr(0, 21), "first after the roll\n") << "the fresh base had no header";
    EXPECT_EQ(three.size(), 21 + linesPerFile * 1024u);
    EXPECT_EQ(Read(base), "second after the roll\n");
    // Numbering begins at 2; the base file itself counts as the first.
    EXPECT_FALSE(fs::exists(folder.Path() / "vynx-run1.log"));
}

TEST(RollingFileSinkTest, OpenFailureAsksForAnotherFileOnceAndGoesOnThere) {
    Testing::TemporaryFolder folder;
    // A folder at the path makes opening it as a file fail, whatever rights the user has.
    fs::create_directories(folder.Path() / "blocked.log");
    std::vector<fs::path> asked;
    int calls = 0;
    {
        RollingFileSink sink(folder.Path() / "blocked.log",
                             [&](const fs::path& failing, const std::system_error&) -> std::optional<fs::path> {
                                 asked.push_back(failing);
                                 return ++calls == 1 ? std::optional<fs::path>(folder.Path() / "other.log")
                                                     : std::nullopt;
                             });
        sink.Enqueue("one");
        sink.Enqueue("two");
    }
    // One question for two lines: the sink stays with the answer, and the line that met the
    // failure is written there too.
    EXPECT_EQ(asked, std::vector<fs::path>{folder.Path() / "blocked.log"});
    EXPECT_EQ(Read(folder.Path() / "other.log"), "one\ntwo\n");
}

TEST(RollingFileSinkTest, SinkWithoutAnyFileDropsItsLines) {
    Testing::TemporaryFolder folder;
    fs::create_directories(folder.Path() / "a.log");
    RollingFileSink sink(folder.Path() / "a.log", &NoOtherFile);
    // The loop must finish: a sink without a file may not keep callers waiting for room.
    for (int i = 0; i < 3000; ++i) {
        sink.Enqueue("dropped");
    }
    sink.Dispose();
    // The one entry is the blocking folder, so no file was made beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// Many threads against a queue of four: callers wait for room, and every line arrives whole.
TEST(RollingFileSinkTest, FullQueueMakesCallersWaitAndLosesNoLine) {
    Testing::TemporaryFolder folder;
    const fs::path file = folder.Path() / "busy.log";
    constexpr int Threads = 8;
    constexpr int Lines = 2000;
    {
        RollingFileSinkSettings settings;
        settings.QueueCapacity = 4;
        RollingFileSink sink(file, &NoOtherFile, settings);
        std::vector<std::thread> writers;
        for (int t = 0; t < Threads; ++t) {
            writers.emplace_back([&sink, t] {
                for (int i = 0; i < Lines; ++i) {
                    sink.Enqueue("thread " + std::to_string(t) + " line " + std::to_string(i));
                }
            });
        }
        // The threads hold a reference to the sink, so they have to end before it leaves this
        // scope. Its destructor then writes out what is still queued.
        for (std::thread& writer : writers) {
            writer.join();
        }
    }
    std::istringstream lines(Read(file));
    std::set<std::string> seen;
    std::vector<int> next(Threads, 0);
    for (std::string line; std::getline(lines, line);) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        // Each thread has its own counter, so a lost, repeated or swapped line fails at once,
        // while lines of different threads may mix freely.
        ASSERT_EQ(i, next[t]++) << "one thread's lines stay in order";
        seen.insert(line);
    }
    // The counters cannot notice lines missing at a thread's end; the total of 16000 does.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Threads * Lines));
}

} // namespace
} // namespace Vinesnap::Desktop::Logging
