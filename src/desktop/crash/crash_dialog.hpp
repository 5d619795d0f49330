#pragma once

#include "desktop/crash/native_message_box.hpp"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Crash {

// The error box that tells the player the game has to stop and that the log was kept, with a
// button that opens the logs folder. Scripted runs ("--sdl-frames") never show it, so that a check
// is never left waiting for a person.
class CrashDialog {
public:
    static constexpr std::string_view OpenLogLocation = "Open log location";
    static constexpr const char* FolderOpener = "xdg-open";

    // The message box (NativeMessageBox::Show unless a test puts its own).
    using Box = std::function<int(std::uint32_t flags, const std::string& title, std::string_view message,
                                  int defaultResult, std::span<const NativeMessageBox::Button> buttons)>;
    // Starts a program with its arguments without waiting (SystemShell::Launch unless a test puts
    // its own).
    using Launcher = std::function<void(const std::string& program, const std::vector<std::string>& arguments)>;

    CrashDialog() = delete;

    // Set once by the entry: true unless an argument is "--sdl-frames". False until then.
    static bool get_Enabled();
    static void set_Enabled(bool enabled);

    // Nothing unless enabled. Offers the folder button when the logs folder exists, waits for the
    // player and opens the folder when they chose it.
    static void Show(const std::string& title, std::string_view message, const std::string& logsFolder);
    // "Open log location" (1) and "OK" (0, the Return and Escape default), or "OK" alone; the chosen id.
    static int Prompt(const std::string& title, std::string_view message, bool offerFolder);
    // Starts the desktop's opener on the folder; a failure to start it is ignored.
    static void OpenFolder(const std::string& folder);

    // Tests: none brings the real one back.
    static void set_Box(Box box);
    static void set_Launcher(Launcher launcher);
};

} // namespace Vinesnap::Desktop::Crash
