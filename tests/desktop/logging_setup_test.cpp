/*
 * Tests the start of logging from the command line option to the finished files. The first tests
 * take the pieces singly: parsing the level, naming the file, composing the header, pruning old
 * logs and making the folder. The LogRunTest fixture then puts them together: Start creates a
 * factory on a temporary save folder and installs it in the global Log, tests write through
 * Log::For, and End removes and disposes the factory before the results are read. Two files take
 * the place of the console, so both streams can be compared with the log file.
 */
#include "desktop/logging_setup.hpp"

#include "core/framework/core/app_version.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace Vinesnap::Desktop {
namespace {

namespace fs = std::filesystem;
using Framework::Diagnostics::Log;
using Framework::Diagnostics::LogLevel;
using Framework::Diagnostics::LogMessage;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// Taking the vector by value lets the tests pass braced lists straight in.
std::optional<LogLevel> LevelOf(std::vector<std::string> args) {
    return LoggingSetup::ParseLevel(args);
}

TEST(LoggingSetupTest, LogLevelOption) {
    struct Case {
        std::vector<std::string> args;
        std::optional<LogLevel> level;
    };
    // Values are matched without regard to case. An option with an empty or missing value counts
    // as not given, and when the option appears twice the first one wins: error followed by trace
    // gives Error.
    for (const Case& c : {Case{{}, std::nullopt}, Case{{"--log-level", "DEBUG"}, LogLevel::Debug},
                          Case{{"--log-level=warn"}, LogLevel::Warning}, Case{{"--log-level="}, std::nullopt},
                          Case{{"--log-level"}, std::nullopt}, Case{{"--log-level=trace"}, LogLevel::Trace},
                          Case{{"--log-level", "error", "--log-level=trace"}, LogLevel::Error},
                          Case{{"--log-level", "info"}, LogLevel::Information}}) {
        EXPECT_EQ(LevelOf(c.args), c.level) << (c.args.empty() ? "none" : c.args[0]);
    }
}

TEST(LoggingSetupTest, UnknownLevelNamesTheValue) {
    // Words such as warning and critical name real levels, yet the option takes just its own five
    // spellings.
    for (const std::string value : {"verbose", "warning", "critical", "none"}) {
        try {
            LevelOf({"--log-level", value});
            // Reached when no exception came, so a silently accepted value fails the test.
            ADD_FAILURE() << value << " was accepted";
        } catch (const Framework::Core::ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Unknown --log-level '" + value + "'. Expected trace, debug, info, warn or error.");
        }
    }
}

// Builds a moment from local calendar parts. tm counts years from 1900 and months from 0, so
// January 2025 is 125 and 0. With tm_isdst at -1, mktime works out daylight saving itself. The
// added 999 milliseconds show that file names cut the fraction off: 18:45:02.999 must still give
// 184502, not 184503.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(999);
}

TEST(LoggingSetupTest, LogFileNameIsTheLocalStartTimeWithTheProcessIdForTheAlternateFile) {
    const auto time = LocalTime(2025, 1, 31, 18, 45, 2);
    EXPECT_EQ(LoggingSetup::LogFileName(time, false), "vynx-20250131-184502.log");
    EXPECT_EQ(LoggingSetup::LogFileName(time, true), "vynx-20250131-184502-" + std::to_string(getpid()) + ".log");
    // Single digits are padded, so 7:05:59 becomes 070559.
    EXPECT_EQ(LoggingSetup::LogFileName(LocalTime(2031, 12, 9, 7, 5, 59), false), "vynx-20311209-070559.log");
}

// An environment variable set or removed for one test.
class EnvironmentValue {
public:
    // A null value removes the variable. The old value is copied before the change, because the
    // pointer from getenv may no longer be valid after setenv or unsetenv.
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restoring here also covers a test that an ASSERT ends early, so later tests see the
    // environment as it was.
    ~EnvironmentValue() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not copied, so the name must outlive this object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// Text after the last separator becomes the final element, even when it is empty. A header ending
// in "\r\n" would therefore give seven lines, so the count of six also proves that it has no line
// end of its own.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
        lines.push_back(text.substr(from, at - from));
    }
    lines.push_back(text.substr(from));
    return lines;
}

TEST(LoggingSetupTest, HeaderNamesTheProgramItsVersionAndTheMachine) {
    struct Case {
        const char* identifier;
        std::string cpuPattern;
    };
    // A missing or blank identifier falls back to the architecture name, and a real one is trimmed
    // before use.
    for (const Case& c :
         {Case{nullptr, R"(CPU: X64 \([1-9][0-9]* cores\))"}, Case{"   ", R"(CPU: X64 \([1-9][0-9]* cores\))"},
          Case{"  Intel64 Family 6 Model 85  ", R"(CPU: Intel64 Family 6 Model 85 \([1-9][0-9]* cores\))"}}) {
        // Declared inside the loop, so each case puts the variable back before the next one sets
        // it.
        EnvironmentValue identifier("PROCESSOR_IDENTIFIER", c.identifier);
        const std::vector<std::string> lines = SplitCrLf(LoggingSetup::ComposeHeader());
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], "Vinesnap");
        EXPECT_EQ(lines[1], "Release version");
        EXPECT_EQ(lines[2], "Version: " + Framework::Core::AppVersion::get_Version());
        EXPECT_THAT(lines[3], MatchesRegex(R"(OS: Linux [^ ]+ .* \(X64\))"));
        EXPECT_THAT(lines[4], MatchesRegex(c.cpuPattern));
        EXPECT_THAT(lines[5], MatchesRegex(R"(RAM: [1-9][0-9]* MB)"));
    }
}

TEST(LoggingSetupTest, PruningKeepsTheNineNewestLogFilesAndTouchesNothingElse) {
    Testing::TemporaryFolder folder;
    const auto now = fs::file_time_type::clock::now();
    // 7 and 12 have no common factor, so (i * 7) % 12 gives each number from 0 to 11 once: the
    // ages 0, 1, 2 and 3 hours belong to the names 0, 7, 2 and 9.
    for (int i = 0; i < 12; ++i) {
        // Names in another order than their ages: pruning goes by last write, not by name.
        const fs::path file = folder.Write("vynx-" + std::to_string((i * 7) % 12) + ".log", "x");
        fs::last_write_time(file, now - std::chrono::hours(i));
    }
    // Near misses: a wrong extension, a wrong beginning, or no hyphen after vynx. At 100 hours
    // they are older than the real logs, so pruning by age alone would take them first.
    const std::vector<std::string> others = {"notes.txt", "vynx-7.txt", "other.log", "vynx.log"};
    for (const std::string& name : others) {
        fs::last_write_time(folder.Write(name, "x"), now - std::chrono::hours(100));
    }
    // The name fits the pattern, but a folder is not a log file and has to stay.
    fs::create_directory(folder.Path() / "vynx-folder.log");
    fs::last_write_time(folder.Path() / "vynx-folder.log", now - std::chrono::hours(100));

    LoggingSetup::PruneOldLogs(folder.Path());

    for (int i = 0; i < 12; ++i) {
        const std::string name = "vynx-" + std::to_string((i * 7) % 12) + ".log";
        // Files 0 to 8 hours old stay, and those of 9, 10 and 11 hours go.
        EXPECT_EQ(fs::exists(folder.Path() / name), i < 9) << name << ", " << i << " hours old";
    }
    for (const std::string& name : others) {
        EXPECT_TRUE(fs::exists(folder.Path() / name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder.Path() / "vynx-folder.log"));
}

TEST(LoggingSetupTest, LogsFolderIsMadeWithItsParentsAndAFileInTheWayFails) {
    Testing::TemporaryFolder folder;
    EXPECT_TRUE(LoggingSetup::TryCreateLogDirectory(folder.Path() / "a" / "b" / "logs"));
    EXPECT_TRUE(LoggingSetup::TryCreateLogDirectory(folder.Path() / "a" / "b" / "logs")) << "already there";
    folder.Write("file", "x");
    // A parent that is a file makes the creation impossible; this is answered with false, not with
    // an exception.
    EXPECT_FALSE(LoggingSetup::TryCreateLogDirectory(folder.Path() / "file" / "logs"));
}

// Each message starts with a word of its own, so a test can tell from the text alone which level
// came through.
struct TestLog {
    static constexpr LogMessage<std::string_view> Note{"Note", 1, LogLevel::Information, "Note {Text}"};
    static constexpr LogMessage<std::string_view> Caution{"Caution", 2, LogLevel::Warning, "Caution {Text}"};
    static constexpr LogMessage<std::string_view> Broken{"Broken", 3, LogLevel::Error, "Broken {Text}"};
    static constexpr LogMessage<std::string_view> Detail{"Detail", 4, LogLevel::Debug, "Detail {Text}"};
};

// A windowed run's log set-up in a temporary save folder, with its console in two files.
class LogRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        out_ = Open("stdout.txt");
        err_ = Open("stderr.txt");
        // A fixed name keeps the result independent of the user account that runs the tests.
        options.RedactedNames = std::vector<std::string>{"alice"};
        options.ConsoleOutputFd = out_;
        options.ConsoleErrorFd = err_;
        // Without colour the console text can be compared byte for byte with the file.
        options.ShouldColor = [](LogLevel) { return false; };
    }
    // The factory goes first, because its console sink may use the two descriptors until it is
    // disposed. A test that called End itself disposes the factory a second time here.
    void TearDown() override {
        End();
        close(out_);
        close(err_);
    }

    void Start(std::optional<LogLevel> level = std::nullopt) {
        factory = LoggingSetup::Create(save.Path(), level, start, options);
        Log::set_Factory(factory->Share());
    }
    // Log lets go of the factory before it is disposed, so no new logger is asked of a finished
    // one. Tests call this before reading, since lines may still be queued until Dispose.
    void End() {
        Log::set_Factory(nullptr);
        if (factory) {
            factory->Dispose();
        }
    }
    std::string Read(const fs::path& path) const {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    fs::path Logs() const { return save.Path() / "logs"; }
    // Uses the same start time that Start passes to Create, so both arrive at the same name.
    fs::path RunFile() const { return Logs() / LoggingSetup::LogFileName(start, false); }
    fs::path AlternateFile() const { return Logs() / LoggingSetup::LogFileName(start, true); }
    std::string Output() const { return Read(save.Path() / "stdout.txt"); }
    std::string Errors() const { return Read(save.Path() / "stderr.txt"); }

    // Declared before the factory and so destroyed after it: the folder outlives the sinks that
    // write into it.
    Testing::TemporaryFolder save;
    const std::chrono::system_clock::time_point start = LocalTime(2025, 1, 31, 18, 45, 2);
    LoggingOptions options;
    std::unique_ptr<Logging::SinkLoggerFactory> factory;

private:
    int Open(const char* name) {
        return open((save.Path() / name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    int out_ = -1;
    int err_ = -1;
};

TEST_F(LogRunTest, RunFileHoldsTheHeaderThenTheRedactedLinesAndTheConsoleTheSameLines) {
    Start();
    Log::For("Test.Category").Write(TestLog::Note, "from Alice's folder /home/alice");
    Log::For("Test.Category").Write(TestLog::Broken, std::runtime_error("disk gone"), "save");
    End();

    const std::string file = Read(RunFile());
    // The header has no line end of its own, so one is added to reach the start of the first
    // entry.
    const std::string header = LoggingSetup::ComposeHeader() + "\r\n";
    ASSERT_EQ(file.substr(0, header.size()), header) << "the header first, without a blank line after it";
    const std::string lines = file.substr(header.size());
    const std::string note = R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{7}[+-][0-9]{2}:[0-9]{2} )"
                             R"(\[Information\] Test\.Category )"
                             R"(Note from \[redactedUsername\]'s folder /home/\[redactedUsername\])";
    // An entry ends with a bare "\n", while the "\r\n" inside the failure's entry belongs to it.
    // Cutting at the first "\n" therefore leaves the whole two-line error in the remainder.
    const std::size_t firstEnd = lines.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_THAT(lines.substr(0, firstEnd), MatchesRegex(note));
    EXPECT_THAT(lines.substr(firstEnd + 1),
                HasSubstr("[Error] Test.Category Broken save\r\nstd::runtime_error: disk gone\n"));
    EXPECT_EQ(Output(), lines.substr(0, firstEnd + 1)) << "the console shows exactly the file's line";
    // Equality, not a search: standard error holds the error entry and nothing of the note.
    EXPECT_EQ(Errors(), lines.substr(firstEnd + 1));
}

TEST_F(LogRunTest, AtWarningInformationReachesNeitherSinkAndErrorGoesToStandardError) {
    Start(LogLevel::Warning);
    Log::For("Levels").Write(TestLog::Detail, "d");
    Log::For("Levels").Write(TestLog::Note, "i");
    Log::For("Levels").Write(TestLog::Caution, "w");
    Log::For("Levels").Write(TestLog::Broken, "e");
    End();

    const std::string file = Read(RunFile());
    EXPECT_THAT(file, Not(HasSubstr("Note i")));
    EXPECT_THAT(file, Not(HasSubstr("Detail d")));
    EXPECT_THAT(file, HasSubstr("[Warning] Levels Caution w\n"));
    EXPECT_THAT(file, HasSubstr("[Error] Levels Broken e\n"));
    EXPECT_THAT(Output(), HasSubstr("[Warning] Levels Caution w\n"));
    // An error goes to standard error alone, while a warning still belongs to standard output.
    EXPECT_THAT(Output(), Not(HasSubstr("Broken")));
    EXPECT_THAT(Output(), Not(HasSubstr("Note i")));
    EXPECT_THAT(Errors(), HasSubstr("[Error] Levels Broken e\n"));
    EXPECT_THAT(Errors(), Not(HasSubstr("Caution")));
}

TEST_F(LogRunTest, RunFileThatCannotBeOpenedMovesTheRunToItsAlternateFileWithItsHeader) {
    struct Case {
        const char* name;
        std::function<int(const fs::path&)> block; // answers a descriptor to close afterwards, or -1
    };
    const Case cases[] = {
        {"a folder at the file's path",
         [](const fs::path& path) {
             fs::create_directories(path);
             return -1;
         }},
        {"a file another run holds",
         [](const fs::path& path) {
             fs::create_directories(path.parent_path());
             const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
             // The lock belongs to this open file description, not to the process, so a second
             // open in the same process meets it just as another run would.
             flock(fd, LOCK_EX);
             return fd;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the first case's blocking folder and alternate file, which would otherwise
        // disturb the second case.
        fs::remove_all(Logs());
        const int held = c.block(RunFile());
        Start();
        Log::For("Alt").Write(TestLog::Note, "moved");
        End();
        // Closing gives up the lock, so it has to wait until the run has ended.
        if (held >= 0) {
            close(held);
        }

        const std::string alternate = Read(AlternateFile());
        const std::string header = LoggingSetup::ComposeHeader() + "\r\n";
        EXPECT_EQ(alternate.substr(0, header.size()), header);
        EXPECT_THAT(alternate.substr(header.size()), HasSubstr("[Information] Alt Note moved\n"));
        // True for the locked file alone, as the other case leaves a folder there. Being empty
        // shows that not even the header was written into it.
        if (fs::is_regular_file(RunFile())) {
            EXPECT_EQ(Read(RunFile()), "") << "the other run's file is left alone";
        }
    }
}

TEST_F(LogRunTest, UnwritableLogsFolderLeavesTheConsoleAlone) {
    // A plain file named logs prevents the folder from being made, so Create continues without a
    // file sink.
    save.Write("logs", "a file where the folder should be");
    Start();
    EXPECT_FALSE(factory->HasFileSink());
    Log::For("Console").Write(TestLog::Note, "still here");
    End();
    EXPECT_THAT(Output(), HasSubstr("[Information] Console Note still here\n"));
    EXPECT_EQ(Read(Logs()), "a file where the folder should be");
}

TEST_F(LogRunTest, DisposedFactoryDropsLaterEntries) {
    Start();
    // Fetched before the disposal, so it shows that loggers already handed out fall silent too,
    // even at Critical.
    const Framework::Diagnostics::Logger kept = Log::For("Late");
    factory->Dispose();
    EXPECT_FALSE(kept.IsEnabled(LogLevel::Critical));
    kept.Write(TestLog::Broken, "after the end");
    End();
    EXPECT_THAT(Errors(), Not(HasSubstr("after the end")));
    EXPECT_THAT(Read(RunFile()), Not(HasSubstr("after the end")));
}

} // namespace
} // namespace Vinesnap::Desktop
