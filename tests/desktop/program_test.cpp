/*
 * Runs the program's entry points inside the test process and compares exit codes and the exact
 * text of both output streams. Some tests go through the command line; others call the headless
 * run directly after installing a root controller of their own, which decides the screen that is
 * reached. The custom level session and the menu style are static and outlive a run, so the
 * fixture resets them around each test. The last test starts the built executable through a shell
 * instead.
 */
#include "desktop/program.hpp"

#include "core/common/unlocked_state.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/scene/playtest_handshake.hpp"
#include "desktop/crash/crash_handlers.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

namespace Vinesnap::Desktop {
namespace {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Core::RootController;

// The name of the screen and a line end follow this text in the full line.
const std::string Summary = "[headless] ran 600 frames, active controller = ";

class ProgramTest : public ::testing::Test {
protected:
    // Reset before the test as well as after it, so a session or style left by other code in the
    // process cannot change the first run.
    void SetUp() override { ResetEntryState(); }
    void TearDown() override {
        Testing::RuntimeSandbox::DisposeRuntime();
        ResetEntryState();
    }
    static void ResetEntryState() {
        GameMain::CustomLevelSession::ResetForTesting();
        GameMain::MenuTheme::set_Active(GameMain::MenuStyle::Classic);
    }
    int Run(std::vector<std::string> args) {
        // Emptied for each run, because several tests call this in a loop and compare the whole
        // output.
        out.str("");
        err.str("");
        return Program::Main(args, out, err);
    }

    Testing::RuntimeSandbox sandbox;
    std::ostringstream out;
    std::ostringstream err;
};

// The second style runs in the same process after the first, so this also shows that one run
// leaves nothing behind that stops the next.
TEST_F(ProgramTest, HeadlessRunReachesTheMenuInBothStylesAndSucceeds) {
    for (const char* style : {"classic", "fizzwork"}) {
        EXPECT_EQ(Run({"--headless", "--menu", style}), 0) << style;
        EXPECT_EQ(out.str(), Summary + "menu\n") << style;
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(Application::ExistingRootController(), nullptr) << "the runtime is gone after the run";
    }
}

TEST_F(ProgramTest, HeadlessRunGivesThePreferencesTheGamesPacks) {
    // With no packs at all, the comparison below could pass as 0 equal to 0.
    ASSERT_GT(GameMain::PackConfig::get_PacksCount(), 0);

    EXPECT_EQ(Run({"--headless"}), 0);

    EXPECT_EQ(Preferences::GetPacksCount(), GameMain::PackConfig::get_PacksCount());
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(GameMain::PackConfig::GetSaveSlot(0), 0, 0),
              GameMain::UNLOCKEDSTATE::UNLOCKED)
        << "a fresh save opens the first level of the first pack";
}

// A game flow whose first screen is the start-up screen (child 0).
class StartupFlowRoot : public RootController {
public:
    void LoadStartup() override { AddChildwithID(std::make_unique<Framework::Core::ViewController>(this), 0); }
    // Adding the child does not show it. The base class is activated first, then child 0 becomes
    // the active controller that the summary names.
    void Activate() override {
        RootController::Activate();
        ActivateChild(0);
    }
};

TEST_F(ProgramTest, HeadlessRunNamesTheScreenTheRootShows) {
    Application::set_RootControllerFactory([] { return std::make_unique<StartupFlowRoot>(); });
    // Called without a command line, so the root comes from the factory set just above.
    EXPECT_EQ(Program::RunHeadless(out, err), 0);
    EXPECT_EQ(out.str(), Summary + "startup\n");
}

// A game flow that cannot start: its start-up screen finds its content broken.
class BrokenStartupRoot : public RootController {
public:
    void LoadStartup() override {
        throw Framework::Core::DamagedContentError::File("images/menu_buttons.json", "It is not a file.");
    }
};

TEST_F(ProgramTest, AFailureLeavingTheHeadlessRunEndsItAsACrashWithTheCriticalLine) {
    Application::set_RootControllerFactory([] { return std::make_unique<BrokenStartupRoot>(); });

    EXPECT_EQ(Program::RunHeadless(out, err), Crash::CrashHandlers::ExitCode);

    EXPECT_EQ(out.str(), "") << "no summary";
    // MatchesRegex has to match the whole text, so anything else on the error stream fails the
    // test. The log line ends in \r\n, the exception's line in \n alone.
    EXPECT_THAT(err.str(),
                ::testing::MatchesRegex(
                    "[0-9-]+T[0-9:.+-]+ \\[Critical\\] Sdl\\.Host Unhandled exception, terminating=True\r\n"
                    "Vinesnap::Framework::Core::DamagedContentError: Cannot read the game file "
                    "'images/menu_buttons\\.json': It is not a file\\. Reinstalling the game mends it\\.\n"));
    EXPECT_EQ(Application::ExistingRootController(), nullptr) << "what was built is gone again";
}

// The same value without --headless is an error that exits with 1, as the table of command line
// errors shows.
TEST_F(ProgramTest, HeadlessRunNeverParsesTheLogLevel) {
    EXPECT_EQ(Run({"--headless", "--log-level", "verbose"}), 0);
    EXPECT_EQ(err.str(), "");
}

TEST_F(ProgramTest, PlaytestHeadlessRunAnnouncesItselfAndReachesTheGame) {
    Testing::TemporaryFolder folder;
    const std::string level = folder.Write("mine.xml", "<map/>").string();

    // The level is given as a bare path, without --level in front.
    EXPECT_EQ(Run({"--headless", level}), 0) << err.str();

    const std::string handshake = "vynx-playtest 1 " + GameMain::PlaytestHandshake::ResolveVersion();
    EXPECT_EQ(out.str(), handshake + "\n" + Summary + "game\n");
    // The session is still active after the run has ended, which is why TearDown has to reset it.
    EXPECT_TRUE(GameMain::CustomLevelSession::get_IsActive());
    EXPECT_EQ(GameMain::CustomLevelSession::get_LevelPath(), level);
}

// The same root without a session exits with 0 in the test that names the shown screen. Here a
// level is active, so stopping at the start-up screen counts as a failure.
TEST_F(ProgramTest, PlaytestHeadlessRunThatNeverReachesTheGameFails) {
    Testing::TemporaryFolder folder;
    GameMain::CustomLevelSession::Activate(folder.Write("mine.xml", "<map/>").string());
    Application::set_RootControllerFactory([] { return std::make_unique<StartupFlowRoot>(); });

    EXPECT_EQ(Program::RunHeadless(out, err), 1);
    EXPECT_EQ(out.str(), Summary + "startup\n");
}

TEST_F(ProgramTest, CommandLineErrorsPrintOneLineAndExitWithOne) {
    const std::string notFound = "Level file not found: ";
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // An option after --menu is not taken as its value, yet --level takes the next word whatever
    // it looks like: "--headless" becomes a path, and no headless run starts. When the style is
    // wrong and the level is missing too, only the style is reported. Relative paths are reported
    // as absolute ones, and --log-level also accepts its value after an equals sign.
    for (const Case& c : {
             Case{{"--menu"}, "--menu expects \"classic\" or \"fizzwork\"."},
             Case{{"--menu", "modern"}, "--menu expects \"classic\" or \"fizzwork\"."},
             Case{{"--menu", "--level"}, "--menu expects \"classic\" or \"fizzwork\"."},
             Case{{"--menu", "bogus", "--level", "a.xml"}, "--menu expects \"classic\" or \"fizzwork\"."},
             Case{{"--level"}, "--level requires a path to a level XML file."},
             Case{{"--level", "  "}, "--level requires a path to a level XML file."},
             Case{{"--level", "--headless"}, notFound + std::filesystem::absolute("--headless").string()},
             Case{{"no_such_level.xml"}, notFound + std::filesystem::absolute("no_such_level.xml").string()},
             Case{{"--log-level", "verbose"},
                  "Unknown --log-level 'verbose'. Expected trace, debug, info, warn or error."},
             Case{{"--log-level=warning"},
                  "Unknown --log-level 'warning'. Expected trace, debug, info, warn or error."},
         }) {
        EXPECT_EQ(Run(c.args), 1) << c.line;
        EXPECT_EQ(err.str(), c.line + "\n");
        EXPECT_EQ(out.str(), "") << "no handshake for a level that does not load";
    }
}

// The real executable, as a player or a tool starts it.
TEST(ProgramExecutableTest, ExitCodesAndLinesOfTheRealProgram) {
    // The executable is expected beside the content folder, in the same parent directory.
    const std::filesystem::path program = std::filesystem::path(VINESNAP_CONTENT_DIR).parent_path() / "vinesnap";
    if (!std::filesystem::exists(program)) {
        GTEST_SKIP() << "the program is not built: " << program;
    }
    const auto run = [&](const std::string& args, std::string& output) {
        // The quotes keep a path with spaces in one piece, while the arguments are left for the
        // shell to split. Both streams arrive in one text.
        const std::string command = "'" + program.string() + "' " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        char buffer[256];
        output.clear();
        // fgets stops at a line end or after 255 characters; appending the pieces restores longer
        // lines.
        while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        // pclose returns a wait status, not the exit code. For -1, WIFEXITED is false, so a failed
        // start also yields -1.
        const int status = pipe != nullptr ? pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    std::string output;
    EXPECT_EQ(run("--menu modern", output), 1);
    EXPECT_EQ(output, "--menu expects \"classic\" or \"fizzwork\".\n");
    EXPECT_EQ(run("--headless", output), 0);
    // A search limited to position 0 tests for a beginning. The screen's name after it is left
    // open.
    EXPECT_EQ(output.rfind(Summary, 0), 0u) << output;
}

} // namespace
} // namespace Vinesnap::Desktop
