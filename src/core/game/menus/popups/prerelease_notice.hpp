#pragma once

#include <optional>
#include <string_view>

namespace Vinesnap::Commons {
class Popup;
class PopupBuilder;
} // namespace Vinesnap::Commons

namespace Vinesnap::Helpers {

// A one-time notice for players of a pre-release build: shown once per distinct pre-release
// version, remembered in "PREFS_PRERELEASE_NOTICE_VERSION".
class PrereleaseNotice {
public:
    PrereleaseNotice() = delete;

    // A version that contains "-prerelease" (any letter case) and differs from the one last noticed.
    static bool IsDue(std::optional<std::string_view> version);
    // Remembers the version (and asks for a save), then shows the notice.
    static Commons::Popup* Show(Commons::PopupBuilder& builder, std::string_view version);
};

// A notice for systems older than the game supports. Only Windows has such systems; elsewhere the
// check is never true.
class WindowsVersionChecker {
public:
    WindowsVersionChecker() = delete;

    static bool IsOutdatedWindows();
    static Commons::Popup* ShowOutdatedWindowsPopup(Commons::PopupBuilder& builder);
};

} // namespace Vinesnap::Helpers
