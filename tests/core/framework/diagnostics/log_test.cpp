/*
 * Exercises the process-wide Log entry point: installing a factory, getting loggers by category
 * and writing typed messages through them. A counting factory shows how many loggers are created
 * and how many entries arrive, while LogCapture shows what an entry contains. The installed
 * factory is shared state, so the fixture removes it after each test. Tests install their factory
 * first and request loggers afterwards.
 */
#include "core/framework/diagnostics/log.hpp"

#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Vinesnap::Framework::Diagnostics;
using Vinesnap::Testing::LogCapture;

namespace {

struct TestLog {
    static constexpr LogMessage<std::string_view, double> Loaded{"Loaded", 7, LogLevel::Debug,
                                                                 "Loaded '{FileName}' in {ElapsedMs:F1} ms"};
    static constexpr LogMessage<> Failed{"Failed", 8, LogLevel::Error, "Loading failed."};
};

// Counts the loggers it makes; its loggers count what they receive.
class CountingFactory final : public ILoggerFactory {
public:
    // Kept apart from the factory because the factory is handed over to Log, while the test still
    // needs to read the numbers. The counters are atomic because one test writes from eight
    // threads at once.
    struct Counts {
        std::atomic<int> created{0};
        std::atomic<int> written{0};
    };
    explicit CountingFactory(Counts& counts, LogLevel minimum = LogLevel::Trace) : counts_(counts), minimum_(minimum) {}

    std::unique_ptr<ILogger> CreateLogger(std::string_view) override {
        ++counts_.created;
        return std::make_unique<Sink>(counts_, minimum_);
    }

private:
    // Refers to the test's Counts without owning them, so nothing may be written through a sink
    // once the test body has returned.
    struct Sink final : ILogger {
        Sink(Counts& c, LogLevel m) : counts(c), minimum(m) {}
        bool IsEnabled(LogLevel level) const override { return level >= minimum; }
        void Write(const LogEntry&) override { ++counts.written; }
        Counts& counts;
        LogLevel minimum;
    };
    Counts& counts_;
    LogLevel minimum_;
};

class LogTest : public ::testing::Test {
protected:
    // Without this the factory would stay installed for the next test, and the test that expects
    // loggers to discard everything would depend on run order.
    void TearDown() override { Log::set_Factory(nullptr); }
};

} // namespace

TEST_F(LogTest, BeforeAFactoryIsInstalledEveryLoggerDiscards) {
    const Logger logger = Log::For("Application");
    for (LogLevel level : {LogLevel::Trace, LogLevel::Information, LogLevel::Critical}) {
        EXPECT_FALSE(logger.IsEnabled(level));
    }
    logger.Write(TestLog::Failed); // must not crash
}

TEST_F(LogTest, OneLoggerPerCategoryComparedExactly) {
    CountingFactory::Counts counts;
    Log::set_Factory(std::make_unique<CountingFactory>(counts));
    const Logger first = Log::For("Content.Xml");
    const Logger again = Log::For("Content.Xml");
    const Logger otherCase = Log::For("content.xml");
    EXPECT_TRUE(first.SameAs(again));
    EXPECT_FALSE(first.SameAs(otherCase));
    // Three requests make two loggers: the repeated name comes from the cache, and the name in
    // other letter case counts as a category of its own.
    EXPECT_EQ(counts.created, 2);
    EXPECT_EQ(first.Category(), "Content.Xml");
}

TEST_F(LogTest, MessagesBelowTheSinksLevelNeverReachIt) {
    CountingFactory::Counts counts;
    Log::set_Factory(std::make_unique<CountingFactory>(counts, LogLevel::Warning));
    // Loaded is a Debug message and falls below the sink's Warning minimum, while Failed is an
    // Error and passes. That leaves exactly one write.
    Log::For("Application").Write(TestLog::Loaded, "a.xml", 1.0);
    Log::For("Application").Write(TestLog::Failed);
    EXPECT_EQ(counts.written, 1);
}

TEST_F(LogTest, ReplacingTheFactoryStartsANewCacheAndOldLoggersKeepTheirFactory) {
    CountingFactory::Counts oldCounts;
    CountingFactory::Counts newCounts;
    Log::set_Factory(std::make_unique<CountingFactory>(oldCounts));
    // This logger is bound to the first factory's sink and must stay usable after the replacement.
    // Its write therefore lands in oldCounts, while a new request for the same category makes a
    // fresh logger from the second factory.
    const Logger kept = Log::For("Application");
    Log::set_Factory(std::make_unique<CountingFactory>(newCounts));

    kept.Write(TestLog::Failed);
    Log::For("Application").Write(TestLog::Failed);
    EXPECT_EQ(oldCounts.written, 1);
    EXPECT_EQ(newCounts.created, 1);
    EXPECT_EQ(newCounts.written, 1);
}

TEST_F(LogTest, EntryCarriesCategoryNameIdFieldsAndTheFailure) {
    LogCapture logs;
    Log::For("Content.Xml").Write(TestLog::Loaded, std::string("maps/1.xml"), 3.04);
    // Failed has no placeholders, so the exception is not a template argument. It ends up in the
    // entry's Exception text as the type name followed by what().
    Log::For("Content.Xml").Write(TestLog::Failed, std::runtime_error("disk on fire"));

    const auto entries = logs.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Category, "Content.Xml");
    EXPECT_EQ(entries[0].Name, "Loaded");
    EXPECT_EQ(entries[0].EventId, 7);
    EXPECT_EQ(entries[0].Level, LogLevel::Debug);
    EXPECT_EQ(entries[0].Message, "Loaded 'maps/1.xml' in 3.0 ms");
    EXPECT_EQ(entries[0].Field("FileName"), "maps/1.xml");
    EXPECT_EQ(entries[0].Field("ElapsedMs"), "3.0");
    EXPECT_EQ(entries[0].Exception, "");
    EXPECT_EQ(entries[1].Exception, "std::runtime_error: disk on fire");
}

// Both categories are first requested by several threads at about the same time, so lookup and
// creation must act as one step. A race there would push created above 2, and a lost entry would
// leave written below 1600.
TEST_F(LogTest, ConcurrentRequestsForOneCategoryMakeOneLogger) {
    CountingFactory::Counts counts;
    Log::set_Factory(std::make_unique<CountingFactory>(counts));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                Log::For(i % 2 == 0 ? "Media.Movie" : "Localization").Write(TestLog::Failed);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counts.created, 2);
    EXPECT_EQ(counts.written, 8 * 200);
}

TEST_F(LogTest, CaptureEndsWhenItGoesAway) {
    {
        // The inner scope ends the capture. While it lives even Trace is enabled; afterwards even
        // Critical is refused, so no factory is left behind.
        LogCapture logs;
        EXPECT_TRUE(Log::For("Application").IsEnabled(LogLevel::Trace));
    }
    EXPECT_FALSE(Log::For("Application").IsEnabled(LogLevel::Critical));
}
