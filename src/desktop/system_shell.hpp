#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Desktop {

// Hands addresses to the desktop's opener. The addresses come from the network (the release
// page), so only a plain https address reaches it, as one argument of a program started without a
// shell.
class SystemShell {
public:
    static constexpr const char* Opener = "xdg-open";

    SystemShell() = delete;

    static constexpr std::size_t MaxUrlLength = 2048;

    // An absolute "https://" address that names a host, without user information, white space or
    // control characters, and at most MaxUrlLength characters long.
    static bool IsOpenableUrl(std::string_view url);
    // Opens the address with the opener; throws std::invalid_argument for an address that is not
    // openable and std::system_error when the opener cannot be started.
    static void OpenUrl(std::string_view url);
    // Starts a program found in PATH with the arguments, input from /dev/null and no descriptor of
    // ours, and does not wait for it; a background thread reaps it. Throws std::system_error when
    // it cannot be started.
    static void Launch(const std::string& program, const std::vector<std::string>& arguments);
};

} // namespace Vinesnap::Desktop
