/*
 * Builds the two messages for a damaged install from an escaped path, the fault and the shared
 * remedy. The escaping touches only the message: Path() keeps the text as it was passed in.
 */
#include "core/framework/core/damaged_content_error.hpp"

#include "core/framework/diagnostics/log_message.hpp"

namespace Vinesnap::Framework::Core {

namespace {

// The reason as one sentence: control characters of a file's bytes escaped, a full stop added
// when the reader's text has none.
std::string Sentence(std::string_view reason) {
    std::string text = Diagnostics::EscapeControlCharacters(reason);
    // Trailing spaces go first, so that "bad header  " becomes "bad header." and a reason made of
    // spaces alone counts as empty.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    if (text.empty()) {
        // Starts in lower case because File puts it after a colon.
        return "it is damaged.";
    }
    if (text.back() != '.' && text.back() != '!' && text.back() != '?') {
        text += '.';
    }
    return text;
}

} // namespace

DamagedContentError DamagedContentError::File(std::string_view relativePath, std::string_view reason) {
    const std::string message = "Cannot read the game file '" + Diagnostics::EscapeControlCharacters(relativePath) +
                                "': " + Sentence(reason) + " " + std::string(Remedy);
    return DamagedContentError(message, std::string(relativePath));
}

DamagedContentError DamagedContentError::Folder(const std::filesystem::path& folder, std::string_view fault) {
    const std::string message = "The game's content folder '" + Diagnostics::EscapeControlCharacters(folder.string()) +
                                "' " + std::string(fault) + ". " + std::string(Remedy);
    return DamagedContentError(message, folder.string());
}

} // namespace Vinesnap::Framework::Core
