#include "desktop/system_shell.hpp"

#include "support/eventually.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace Vinesnap::Desktop {
namespace {

TEST(SystemShellTest, OnlyPlainHttpsAddressesWithAHostAreOpenable) {
    const std::pair<std::string, bool> cases[] = {
        {"https://example.org", true},
        {"https://example.org/releases/latest?from=menu#notes", true},
        {"https://example.org:8443/page", true},
        {"https://[::1]:443/", true},
        {"", false},
        {"https://", false},
        {"http://example.org", false},
        {"HTTPS://example.org", false},
        {"file:///etc/passwd", false},
        {"example.org", false},
        {"https:///path", false},     // no host
        {"https://:443/path", false}, // a port without a host
        {"https://?q=1", false},      // a query straight after the scheme
        {"https://user@example.org", false},
        {"https://trusted.org:pw@elsewhere.org/", false},
        {"https://trusted.org\\@elsewhere.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\tx", false},
        {"https://example.org/\x7f", false},
        {"https://example.org/@ok-in-the-path", true},
    };
    for (const auto& [url, openable] : cases) {
        EXPECT_EQ(SystemShell::IsOpenableUrl(url), openable) << url;
    }
    const std::string prefix = "https://example.org/";
    EXPECT_TRUE(SystemShell::IsOpenableUrl(prefix + std::string(SystemShell::MaxUrlLength - prefix.size(), 'a')));
    EXPECT_FALSE(SystemShell::IsOpenableUrl(prefix + std::string(SystemShell::MaxUrlLength - prefix.size() + 1, 'a')))
        << "longer than 2048 characters";
    EXPECT_THROW(SystemShell::OpenUrl("https://user@example.org"), std::invalid_argument);
}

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
