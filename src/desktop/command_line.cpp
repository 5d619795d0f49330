/*
 * Reads the arguments by searching the whole list once per option instead of walking it in order.
 * The menu is settled first, and an error there ends the parse with Headless already set but no
 * level looked at. An explicit level option comes next and decides alone, even when its path is
 * missing; only without it is a bare level path searched for.
 */
#include "desktop/command_line.hpp"

#include "core/framework/helpers/ascii_text.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vinesnap::Desktop {

using Framework::Helpers::EqualsIgnoringCase;
using Framework::Helpers::IsBlank;

namespace {

// The path made absolute against the current folder (kept as given when that fails).
std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// The argument after the first occurrence of the option; none when the option is absent or last.
const std::string* ValueAfter(std::span<const std::string> args, std::string_view option, bool& present) {
    const auto found = std::find(args.begin(), args.end(), option);
    present = found != args.end();
    // Both cases return null; present tells them apart, since an absent option is fine but one
    // without a value is an error.
    if (!present || found + 1 == args.end()) {
        return nullptr;
    }
    return &*(found + 1);
}

} // namespace

bool CommandLine::IsBareLevelPath(std::string_view arg) {
    // The order matters: front needs a non-empty argument, and the size test keeps the subtraction
    // from wrapping. ".xml" alone passes, "-a.xml" does not.
    return !IsBlank(arg) && arg.front() != '-' && arg.size() >= 4 &&
           EqualsIgnoringCase(arg.substr(arg.size() - 4), ".xml");
}

std::optional<std::string> CommandLine::ParseMenu(std::span<const std::string> args, GameMain::MenuStyle& style) {
    style = GameMain::MenuStyle::Classic;
    bool present = false;
    const std::string* value = ValueAfter(args, "--menu", present);
    if (!present) {
        return std::nullopt;
    }
    if (value != nullptr && GameMain::MenuTheme::TryParse(*value, style)) {
        return std::nullopt;
    }
    // Set again so that an error comes with Classic whatever TryParse left in the style.
    style = GameMain::MenuStyle::Classic;
    return std::string("--menu expects \"classic\" or \"fizzwork\".");
}

CommandLineResult CommandLine::Parse(std::span<const std::string> args) {
    CommandLineResult result;
    result.Headless = std::find(args.begin(), args.end(), "--headless") != args.end();
    result.Error = ParseMenu(args, result.Menu);
    if (result.Error) {
        return result; // no level option is looked at
    }
    bool levelOption = false;
    const std::string* levelValue = ValueAfter(args, "--level", levelOption);
    if (levelOption) {
        // Set before the value is checked, so a request without a usable path can be told from no
        // request.
        result.LevelRequested = true;
        if (levelValue != nullptr && !IsBlank(*levelValue)) {
            result.LevelPath = Absolute(*levelValue);
        } else {
            result.Error = "--level requires a path to a level XML file.";
        }
        return result;
    }
    const auto bare =
        std::find_if(args.begin(), args.end(), [](const std::string& arg) { return IsBareLevelPath(arg); });
    if (bare != args.end()) {
        result.LevelPath = Absolute(*bare);
        result.LevelRequested = true;
    }
    return result;
}

} // namespace Vinesnap::Desktop
