#include "desktop/system_shell.hpp"

#include "support/eventually.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace Vinesnap::Desktop {
namespace {

// The game ignores SIGPIPE for itself; a program it starts (the desktop's opener) must not inherit
// that.
TEST(SystemShellTest, LaunchedProgramGetsTheUsualSigpipeBack) {
    Testing::TemporaryFolder folder;
    const std::string started = (folder.Path() / "started").string();
    const std::string survived = (folder.Path() / "survived").string();
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    SystemShell::Launch("sh", {"-c", "echo > '" + started + "'; kill -PIPE $$; echo > '" + survived + "'"});
    std::signal(SIGPIPE, previous);
    ASSERT_TRUE(Testing::Eventually([&] { return std::filesystem::exists(started); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(survived)) << "SIGPIPE ended the program";
}

} // namespace
} // namespace Vinesnap::Desktop
