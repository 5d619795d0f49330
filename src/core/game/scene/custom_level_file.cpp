/*
 * Loads a level document in steps that go from cheap to costly: blank path, file kind, file size,
 * then the parse. A failed step sets the error and returns with document still empty; only a
 * complete parse is moved out.
 */
#include "core/game/scene/custom_level_file.hpp"

#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/scene/level_limits.hpp"

#include <filesystem>
#include <system_error>

namespace Vinesnap::GameMain {

bool CustomLevelFile::TryLoad(std::string_view path, std::unique_ptr<pugi::xml_document>& document,
                              std::string& error) {
    document.reset();
    error.clear();
    if (Framework::Helpers::IsBlank(path)) {
        error = "No level path was supplied.";
        return false;
    }
    const std::string file(path);
    std::error_code status;
    // A folder fails here too. The error_code overload returns false for a failed query instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, status)) {
        error = "Level file not found: " + file;
        return false;
    }
    // A level file larger than any level is refused before it is read into memory.
    const std::uintmax_t bytes = std::filesystem::file_size(file, status);
    // On error file_size returns the largest value, so the limit counts only while status is
    // clear; otherwise the load below reports the failure.
    if (!status && bytes > LevelLimits::MaxFileBytes) {
        error = "Could not read level file " + file + ": the file is larger than 16 MiB";
        return false;
    }
    auto loaded = std::make_unique<pugi::xml_document>();
    // Default parsing: no entity expansion, comments and processing instructions skipped.
    const pugi::xml_parse_result result = loaded->load_file(file.c_str());
    // Tested before the general failure, so that a document without a root gets its own message.
    if (result.status == pugi::status_no_document_element || (result && loaded->document_element().empty())) {
        error = "Level file " + file + " contains no root element.";
        return false;
    }
    if (!result) {
        error = "Could not read level file " + file + ": " + result.description();
        // These three failures do not come from the text itself, so a byte offset would tell
        // nothing.
        if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error &&
            result.status != pugi::status_out_of_memory) {
            error += " (at byte " + std::to_string(result.offset) + ")";
        }
        return false;
    }
    document = std::move(loaded);
    return true;
}

} // namespace Vinesnap::GameMain
