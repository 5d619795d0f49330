#pragma once

#include "core/game/menus/menu_theme.hpp"

#include <optional>
#include <span>
#include <string>

namespace Vinesnap::Desktop {

// What the command line asks of the foundation and the game.
struct CommandLineResult {
    std::optional<std::string> LevelPath; // absolute path of the playtest level file
    std::optional<std::string> Error;     // the command-line error, when there is one
    GameMain::MenuStyle Menu = GameMain::MenuStyle::Classic;
    bool LevelRequested = false; // "--level" or a bare level path (also "--level" without its path)
    bool Headless = false;
};

// The options the foundation and the game read: "--headless", "--menu", "--level" and a bare level
// path. Options are whole arguments compared exactly; an option with a value takes the next
// argument whatever it looks like, and acts on its first occurrence only.
class CommandLine {
public:
    CommandLine() = delete;

    static CommandLineResult Parse(std::span<const std::string> args);
    // The "--menu" error, or none; the style is Classic unless a valid "--menu" names another.
    static std::optional<std::string> ParseMenu(std::span<const std::string> args, GameMain::MenuStyle& style);
    // Not empty, not beginning with "-", at least 4 characters and ending with ".xml" in any case.
    static bool IsBareLevelPath(std::string_view arg);
};

} // namespace Vinesnap::Desktop
