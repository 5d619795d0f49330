#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// Reads level documents: pack levels from the content folder, and level text already in memory.
// Every file is held to LevelLimits::MaxFileBytes before it is read, and parsed with the XML
// reader's defaults (no entities expanded, nothing fetched).
class LevelFileReader {
public:
    LevelFileReader() = delete;

    // The level file of a pack: "maps" joined with the name. None for a blank name (silently), and
    // with a logged error for a file that is missing, malformed or larger than the limit.
    static std::unique_ptr<pugi::xml_document> LoadPackLevel(std::string_view name);
    // A content file by its content-relative path, with the same rules.
    static std::unique_ptr<pugi::xml_document> LoadContentLevel(std::string_view relativePath);
    // Level text in memory; none, with the reason, when it is too large, is not XML or has no
    // root element.
    static std::unique_ptr<pugi::xml_document> ParseLevelText(std::string_view text, std::string& error);
};

} // namespace Vinesnap::GameMain
