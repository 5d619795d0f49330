/*
 * Shows the error box and, if the player asks for it, opens the logs folder. Show decides whether
 * the folder can be offered, Prompt builds the buttons and returns the chosen id, and OpenFolder
 * starts the file browser. The box and the launcher can be replaced; both replacements sit behind
 * one lock because a crash may come from another thread than the one that set them.
 */
#include "desktop/crash/crash_dialog.hpp"

#include "desktop/system_shell.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>

namespace Vinesnap::Desktop::Crash {

namespace {

std::atomic<bool> enabled{false};

struct Hooks {
    std::mutex Lock;
    CrashDialog::Box Box;
    CrashDialog::Launcher Launcher;
};

Hooks& Installed() {
    static Hooks hooks;
    return hooks;
}

} // namespace

bool CrashDialog::get_Enabled() {
    return enabled.load();
}

void CrashDialog::set_Enabled(bool value) {
    enabled.store(value);
}

void CrashDialog::Show(const std::string& title, std::string_view message, const std::string& logsFolder) {
    if (!get_Enabled()) {
        return;
    }
    std::error_code ignored;
    // The error_code form makes an unreadable path count as no folder instead of throwing while a
    // crash is being handled.
    const bool offerFolder = !logsFolder.empty() && std::filesystem::is_directory(logsFolder, ignored);
    // The offer is tested again because an installed box could return 1 without having been given
    // that button.
    if (Prompt(title, message, offerFolder) == 1 && offerFolder) {
        OpenFolder(logsFolder);
    }
}

int CrashDialog::Prompt(const std::string& title, std::string_view message, bool offerFolder) {
    constexpr std::uint32_t bothDefaults = NativeMessageBox::ReturnKeyDefault | NativeMessageBox::EscapeKeyDefault;
    std::vector<NativeMessageBox::Button> buttons;
    if (offerFolder) {
        buttons.push_back({1, std::string(OpenLogLocation), 0});
    }
    buttons.push_back({0, "OK", bothDefaults});
    // Copied under the lock and called outside it: the box stays open until the player answers,
    // and the setters must not wait for that.
    Box box;
    {
        std::lock_guard lock(Installed().Lock);
        box = Installed().Box;
    }
    if (box) {
        return box(NativeMessageBox::ErrorFlag, title, message, 0, buttons);
    }
    return NativeMessageBox::Show(NativeMessageBox::ErrorFlag, title, message, 0, buttons);
}

void CrashDialog::OpenFolder(const std::string& folder) {
    Launcher launcher;
    {
        std::lock_guard lock(Installed().Lock);
        launcher = Installed().Launcher;
    }
    try {
        if (launcher) {
            launcher(FolderOpener, {folder});
        } else {
            SystemShell::Launch(FolderOpener, {folder});
        }
    } catch (...) {
        // A desktop without a file browser: the box has done what it can.
    }
}

void CrashDialog::set_Box(Box box) {
    std::lock_guard lock(Installed().Lock);
    Installed().Box = std::move(box);
}

void CrashDialog::set_Launcher(Launcher launcher) {
    std::lock_guard lock(Installed().Lock);
    Installed().Launcher = std::move(launcher);
}

} // namespace Vinesnap::Desktop::Crash
