/*
 * Checks what happens to a failure nobody caught: it is described, logged as the last entry, and
 * shown in a box that may open the log folder. The fixture swaps the message box and the program
 * launcher for callbacks that record into its members, and since handlers, dialog and log keep
 * static state, it resets them after each test. Tests call Install first and then feed failures to
 * OnUnhandled. A crash off the main thread leaves its box for ShowPendingBox, which the main
 * thread must call; the last test lets a real process die.
 */
#include "desktop/crash/crash_handlers.hpp"

#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/diagnostics/failure_hooks.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "desktop/crash/crash_dialog.hpp"
#include "desktop/logging_setup.hpp"
#include "desktop_platform/platform_errors.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace Vinesnap::Desktop::Crash {
namespace {

namespace fs = std::filesystem;
using Framework::Diagnostics::Log;
using Framework::Diagnostics::LogLevel;
using ::testing::EndsWith;
using ::testing::HasSubstr;

template <class E> std::exception_ptr Thrown(E value) {
    return std::make_exception_ptr(std::move(value));
}

// Each summary is expected between these two texts, even an empty one.
const std::string Opening = "The game stopped unexpectedly.\r\n\r\n";
const std::string Closing = "\r\n\r\nA log of this session has been saved. Your progress is unaffected.";

template <class T> struct Wrapper {
    struct Inner : std::runtime_error {
        Inner() : std::runtime_error("templated") {}
    };
};

TEST(CrashHandlersTest, DescribeNamesTheFailureByItsShortTypeAndMessage) {
    using Platform::AggregateError;
    // The search goes depth first: "middle" has nothing inside and is passed over, "inner" yields
    // the out_of_range failure, and the later logic_error is never reached.
    const auto nested =
        Thrown(AggregateError("outer", {Thrown(AggregateError("middle", {})),
                                        Thrown(AggregateError("inner", {Thrown(std::out_of_range("deep"))})),
                                        Thrown(std::logic_error("later"))}));
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::string summary;
    };
    // Exceptions are shown as type and message, while thrown text appears bare, without a type. A
    // value with no text, such as 42, gets a fixed phrase, and a null pointer leaves the summary
    // empty.
    const Case cases[] = {
        {"one of ours", Thrown(Framework::Core::InvalidOperationError("Unknown SDL renderer 'bogus'.")),
         "InvalidOperationError: Unknown SDL renderer 'bogus'."},
        {"a standard one", Thrown(std::runtime_error("disk gone")), "runtime_error: disk gone"},
        {"an aggregate by its first inner failure",
         Thrown(AggregateError("all", {Thrown(std::runtime_error("first")), Thrown(std::logic_error("second"))})),
         "runtime_error: first"},
        {"nested aggregates opened first", nested, "out_of_range: deep"},
        {"an aggregate without inner failures", Thrown(AggregateError("empty", {})), "AggregateError: empty"},
        {"a thrown text", Thrown<const char*>("plain words"), "plain words"},
        {"a thrown string", Thrown(std::string("a string")), "a string"},
        {"a thrown number", Thrown(42), "Unknown failure."},
        {"nothing thrown", nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrashHandlers::Describe(c.failure), Opening + c.summary + Closing) << c.name;
    }
    // The full name has scope marks inside the template arguments as well, from std::vector, so
    // the short name must be what follows the last mark outside the angle brackets.
    EXPECT_EQ(CrashHandlers::ShortTypeName(typeid(Wrapper<std::vector<int>>::Inner)), "Inner");
}

// The crash path with a box the test answers; the real box, launcher and hooks come back after.
class CrashPathTest : public ::testing::Test {
protected:
    // The dialog has to be enabled here, because Show does nothing while it is disabled. The
    // callbacks capture this fixture, so TearDown must take them out again.
    void SetUp() override {
        CrashDialog::set_Enabled(true);
        CrashDialog::set_Box([this](std::uint32_t flags, const std::string& title, std::string_view message, int,
                                    std::span<const NativeMessageBox::Button> buttons) {
            ++boxes;
            lastFlags = flags;
            lastTitle = title;
            lastMessage = std::string(message);
            // The span does not own its buttons, so they are copied for checking after the call.
            lastButtons.assign(buttons.begin(), buttons.end());
            // Runs while the box counts as open, so a test can act in the middle of the crash
            // path.
            if (insideBox) {
                insideBox();
            }
            return answer;
        });
        // Program and arguments go into one flat list, so a launch reads as "xdg-open" followed by
        // the folder.
        CrashDialog::set_Launcher([this](const std::string& program, const std::vector<std::string>& arguments) {
            launched.push_back(program);
            launched.insert(launched.end(), arguments.begin(), arguments.end());
        });
    }
    // The callbacks refer to this object and must be gone before it is destroyed. The dialog is
    // left disabled, so later tests outside the fixture open no box.
    void TearDown() override {
        CrashHandlers::ResetForTesting();
        CrashDialog::set_Box(nullptr);
        CrashDialog::set_Launcher(nullptr);
        CrashDialog::set_Enabled(false);
        Log::set_Factory(nullptr);
    }

    Testing::TemporaryFolder save;
    int boxes = 0;
    // The id of the button the fake box reports as pressed: 1 opens the log folder, 0 is OK.
    int answer = 0;
    std::uint32_t lastFlags = 0;
    std::string lastTitle;
    std::string lastMessage;
    std::vector<NativeMessageBox::Button> lastButtons;
    std::vector<std::string> launched;
    // Left empty, the box answers at once.
    std::function<void()> insideBox;
};

TEST_F(CrashPathTest, ShowOffersTheFolderOnlyWhenItExistsAndItsButtonStartsTheOpener) {
    using Button = NativeMessageBox::Button;
    const std::vector<Button> withFolder = {{1, "Open log location", 0}, {0, "OK", 3}};
    const std::vector<Button> okAlone = {{0, "OK", 3}};
    const std::string folder = save.Path().string();
    struct Case {
        const char* name;
        std::string folder;
        int answer;
        std::vector<Button> buttons;
        std::vector<std::string> launched;
    };
    // The last two rows answer 1 although that button was not offered: without an existing folder,
    // nothing may be launched.
    const Case cases[] = {
        {"folder chosen", folder, 1, withFolder, {"xdg-open", folder}},
        {"OK chosen", folder, 0, withFolder, {}},
        {"no such folder", folder + "/missing", 1, okAlone, {}},
        {"no folder given", "", 1, okAlone, {}},
    };
    for (const Case& c : cases) {
        // The launcher callback appends, so the list is emptied before each case.
        launched.clear();
        answer = c.answer;
        CrashDialog::Show("Vinesnap", "Something broke.", c.folder);
        EXPECT_EQ(lastButtons, c.buttons) << c.name;
        EXPECT_EQ(launched, c.launched) << c.name;
        EXPECT_EQ(lastFlags, NativeMessageBox::ErrorFlag);
        EXPECT_EQ(lastTitle, "Vinesnap");
    }
    CrashDialog::set_Enabled(false);
    CrashDialog::Show("Vinesnap", "Not shown.", folder);
    // The counter still equals the number of cases, so the disabled call added no box.
    EXPECT_EQ(boxes, static_cast<int>(std::size(cases))) << "a scripted run never shows the box";
}

TEST_F(CrashPathTest, UnhandledFailureWritesTheLastCriticalLineClosesTheLogAndShowsTheBox) {
    auto factory = LoggingSetup::Create(save.Path(), std::nullopt, std::chrono::system_clock::now(),
                                        LoggingOptions{std::vector<std::string>{}, -1, -1, nullptr});
    // The log gets a share of the factory, while the handlers get a plain pointer to it, so the
    // local factory must stay alive through the crash.
    Log::set_Factory(factory->Share());
    CrashHandlers::Install(factory.get(), (save.Path() / "logs").string());
    // Presses the folder button, so the launch record also proves which folder was handed to
    // Install.
    answer = 1;

    EXPECT_TRUE(CrashHandlers::OnUnhandled(Thrown(Framework::Core::InvalidOperationError("No way on.")), true));

    // Critical is the level asked about, so if even that is off, the crash path has really ended
    // logging.
    EXPECT_FALSE(Log::For("After").IsEnabled(LogLevel::Critical)) << "later entries are discarded";
    const fs::path logs = save.Path() / "logs";
    // With exactly one file in the folder, the first directory entry below must be this session's
    // log.
    ASSERT_EQ(std::distance(fs::directory_iterator(logs), fs::directory_iterator()), 1);
    // Binary mode keeps the line endings as written, which the comparison depends on.
    std::ifstream file(fs::directory_iterator(logs)->path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, EndsWith("[Critical] Sdl.Host Unhandled exception, terminating=True\r\n"
                               "Vinesnap::Framework::Core::InvalidOperationError: No way on.\n"))
        << "on disk before the box waits";
    EXPECT_EQ(boxes, 1);
    // The box shows the short type name, whereas the log line above has the full one.
    EXPECT_EQ(lastMessage, Opening + "InvalidOperationError: No way on." + Closing);
    EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", logs.string()}));
}

// A thrown value that is no exception takes a separate log event and has its text in the message
// itself. A number or a null pointer has no text and is logged as "(none)".
TEST_F(CrashPathTest, ValueThatIsNoFailureIsLoggedWithItsText) {
    CrashHandlers::Install(nullptr, "");
    struct Case {
        std::exception_ptr failure;
        bool terminating;
        std::string message;
    };
    const Case cases[] = {
        {Thrown(std::string("a bare string")), false, "Unhandled failure, terminating=False: a bare string"},
        {Thrown(7), true, "Unhandled failure, terminating=True: (none)"},
        {nullptr, true, "Unhandled failure, terminating=True: (none)"},
    };
    for (const Case& c : cases) {
        // Each crash path ends the logging it found; every case brings its own.
        Testing::LogCapture logs;
        EXPECT_TRUE(CrashHandlers::OnUnhandled(c.failure, c.terminating)) << "the path is free again after the last";
        const auto entries = logs.WithName("UnhandledPayload");
        ASSERT_EQ(entries.size(), 1u) << c.message;
        EXPECT_EQ(entries[0].Message, c.message);
        EXPECT_EQ(entries[0].Level, LogLevel::Critical);
        EXPECT_EQ(entries[0].Category, "Sdl.Host");
    }
}

TEST_F(CrashPathTest, SecondThreadInsideTheCrashPathIsNeitherLoggedNorShown) {
    Testing::LogCapture logs;
    CrashHandlers::Install(nullptr, save.Path().string());
    // Starts as true, so the false expected below can only come from the second call being turned
    // away.
    bool secondRan = true;
    // The second thread crashes while the first one's box is open, and is joined inside the box.
    // The second call must therefore return at once; if it waited for the first to finish, both
    // would hang.
    insideBox = [&] {
        std::thread second([&] { secondRan = CrashHandlers::OnUnhandled(Thrown(std::runtime_error("second")), true); });
        second.join();
    };
    EXPECT_TRUE(CrashHandlers::OnUnhandled(Thrown(std::runtime_error("first")), true));
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(boxes, 1);
    // The refused failure leaves no entry, and the one that exists belongs to the first.
    ASSERT_EQ(logs.Count("Unhandled"), 1u);
    EXPECT_THAT(logs.WithName("Unhandled")[0].Exception, HasSubstr("first"));
}

// SDL wants its box on the main thread: the crashing thread hands it over and waits for the player.
TEST_F(CrashPathTest, CrashOnAnotherThreadHasItsBoxShownByTheMainThread) {
    Testing::LogCapture logs;
    CrashHandlers::Install(nullptr, save.Path().string());
    std::thread::id shownOn;
    insideBox = [&] { shownOn = std::this_thread::get_id(); };
    // Atomic because the worker sets it while the main thread polls it.
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        CrashHandlers::OnUnhandled(Thrown(std::runtime_error("worker")), true);
        ended = true;
    });
    // The main loop's passes.
    int shown = 0;
    // The worker is blocked inside OnUnhandled until its box is served, so the main thread has to
    // keep polling. Joining first would leave the box unserved.
    while (!ended) {
        shown += CrashHandlers::ShowPendingBox() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_EQ(logs.Count("Unhandled"), 1u);
    // Many passes may run, but only one finds a box waiting.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_EQ(lastMessage, Opening + "runtime_error: worker" + Closing);
    EXPECT_FALSE(CrashHandlers::ShowPendingBox()) << "nothing waits any more";
}

TEST_F(CrashPathTest, CrashOnAnotherThreadThatTheMainThreadNeverServesEndsWithoutABox) {
    Testing::LogCapture logs;
    CrashHandlers::Install(nullptr, save.Path().string());
    const auto start = std::chrono::steady_clock::now();
    bool otherThreadShown = true;
    // The main thread sits in join and cannot serve the box, so the worker waits out the whole
    // hand-over time and then gives up.
    std::thread([&] {
        CrashHandlers::OnUnhandled(Thrown(std::runtime_error("worker")), true);
        // Asked on the worker thread, which must be refused. The flag starts as true so that the
        // refusal is visible.
        otherThreadShown = CrashHandlers::ShowPendingBox();
    }).join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, CrashHandlers::BoxHandOverWait);
    // The failure is logged even though no box could be shown.
    EXPECT_EQ(logs.Count("Unhandled"), 1u);
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(otherThreadShown) << "only the main thread shows a box";
    EXPECT_FALSE(CrashHandlers::ShowPendingBox()) << "the box was withdrawn";

    // With the dialog disabled there is nothing to hand over, so the same crash must return before
    // the wait would have run out.
    CrashDialog::set_Enabled(false);
    const auto scripted = std::chrono::steady_clock::now();
    std::thread([] { CrashHandlers::OnUnhandled(Thrown(std::runtime_error("scripted")), true); }).join();
    EXPECT_LT(std::chrono::steady_clock::now() - scripted, CrashHandlers::BoxHandOverWait)
        << "a scripted run has no box to wait for";
}

TEST_F(CrashPathTest, UnobservedTaskFailureIsLoggedAndTheGameGoesOn) {
    Testing::LogCapture logs;
    CrashHandlers::Install(nullptr, save.Path().string());
    // Install has connected the hook, so reporting here reaches the log without a call to
    // OnUnhandled. The entry is an Error, not Critical, and no box appears.
    Framework::Diagnostics::FailureHooks::ReportUnobserved(Thrown(std::runtime_error("left behind")));
    const auto entries = logs.WithName("Unobserved");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Error);
    EXPECT_EQ(entries[0].Message, "Unobserved task exception");
    EXPECT_EQ(entries[0].Exception, "std::runtime_error: left behind");
    EXPECT_EQ(boxes, 0);
}

// A real crash in a forked copy of this process (which shares the folder): the failure escapes a
// thread that has no catch, the terminate handler runs the crash path, and the process ends with
// the crash status.
TEST(CrashHandlersDeathTest, FailureEscapingAThreadEndsTheProcessAfterTheLastLine) {
    // The fast style forks and carries on from this point, so the child writes to the folder
    // created below. The threadsafe style would run the test again in a new process, which would
    // make a folder of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    Testing::TemporaryFolder save;
    // The block runs in the child alone, so the factory and handlers set there never touch this
    // process. The exit check needs a normal exit with the crash status; ending by a signal, as a
    // plain abort does, would not match.
    EXPECT_EXIT(
        {
            auto factory = LoggingSetup::Create(save.Path(), std::nullopt, std::chrono::system_clock::now(),
                                                LoggingOptions{std::vector<std::string>{}, -1, -1, nullptr});
            Log::set_Factory(factory->Share());
            CrashHandlers::Install(factory.get(), (save.Path() / "logs").string());
            std::thread([] { throw std::runtime_error("thread without a catch"); }).join();
        },
        ::testing::ExitedWithCode(CrashHandlers::ExitCode), "");
    // Read by the parent after the child is gone, so the line must have reached the disk before
    // the process ended.
    const fs::path logs = save.Path() / "logs";
    ASSERT_TRUE(fs::is_directory(logs));
    std::ifstream file(fs::directory_iterator(logs)->path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, EndsWith("[Critical] Sdl.Host Unhandled exception, terminating=True\r\n"
                               "std::runtime_error: thread without a catch\n"));
}

} // namespace
} // namespace Vinesnap::Desktop::Crash
