/*
 * Puts up popups with one OK button through the popup builder, for a pre-release version or an
 * outdated system. The version last noticed is kept in the preferences: the due check compares
 * against it and showing replaces it, so a caller asks first and shows after. Both notices share
 * one template and differ only in their string ids.
 */
#include "core/game/menus/popups/prerelease_notice.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/menus/popups/popup_builder.hpp"

#include <string>

namespace Vinesnap::Helpers {

using Commons::PopupBuilder;
using Framework::Core::Application;
using Framework::Core::Preferences;

namespace {

constexpr std::string_view NoticeVersionKey = "PREFS_PRERELEASE_NOTICE_VERSION";

// A title and a scrolling text under it, with one "OK" (menu button 15).
Commons::Popup* ShowNotice(PopupBuilder& builder, std::string_view title, std::string_view text) {
    // Size class 1 is a factor of 1.2, and scale mode 1 gives it to the background alone.
    PopupBuilder::PopupTemplate popup(1);
    popup.ScaleMode = 1;
    PopupBuilder::PopupTextBlock heading;
    heading.Text = Application::GetString(title, false);
    heading.Font = "big_font";
    heading.Width = 900;
    heading.QuadIndex = 2;
    heading.OffsetY = -200;
    popup.Texts.push_back(std::move(heading));
    popup.AddScrollableText(Application::GetString(text, false), "small_font", 3, 800, 400, 0, -20);
    popup.AddButton(Application::GetString("OK", false), 15, false);
    return builder.Show(popup);
}

} // namespace

bool PrereleaseNotice::IsDue(std::optional<std::string_view> version) {
    if (!version || Framework::Helpers::FindIgnoringCase(*version, "-prerelease") == std::string_view::npos) {
        return false;
    }
    // Only the last noticed version is kept, so a different pre-release is due again, be it newer
    // or older.
    return *version != Preferences::GetStringForKey(NoticeVersionKey);
}

Commons::Popup* PrereleaseNotice::Show(PopupBuilder& builder, std::string_view version) {
    // Stored before the popup is built: from here on the same version is no longer due.
    Preferences::SetStringForKey(std::string(version), NoticeVersionKey, true);
    return ShowNotice(builder, "PRERELEASE_TITLE", "PRERELEASE_TEXT");
}

bool WindowsVersionChecker::IsOutdatedWindows() {
    return false;
}

Commons::Popup* WindowsVersionChecker::ShowOutdatedWindowsPopup(PopupBuilder& builder) {
    return ShowNotice(builder, "OUTDATED_WINDOWS_TITLE", "OUTDATED_WINDOWS_TEXT");
}

} // namespace Vinesnap::Helpers
