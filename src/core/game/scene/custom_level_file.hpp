#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// A level file outside the content folder, named on the command line (playtest mode).
class CustomLevelFile {
public:
    CustomLevelFile() = delete;

    // True with the parsed document (its root element is document_element()); false with the
    // reason: "No level path was supplied.", "Level file not found: <path>", "Could not read level
    // file <path>: <failure>" (also for a file over 16 MiB, which is not read) or "Level file <path>
    // contains no root element.". Exactly one of the two is set.
    static bool TryLoad(std::string_view path, std::unique_ptr<pugi::xml_document>& document, std::string& error);
};

} // namespace Vinesnap::GameMain
