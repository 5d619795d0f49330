#pragma once

#include "core/framework/core/invalid_data_error.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Core {

// A file of the content folder that the game cannot go on without (or the folder itself) is
// missing or broken: a damaged install. The message names the file, keeps the reader's reason and
// tells the player how to mend it; the crash box and the last line of a run show it as it stands.
class DamagedContentError : public InvalidDataError {
public:
    static constexpr std::string_view Remedy = "Reinstalling the game mends it.";

    // "Cannot read the game file '<file>': <reason> Reinstalling the game mends it."; the file is
    // the content-relative path.
    static DamagedContentError File(std::string_view relativePath, std::string_view reason);
    // "The game's content folder '<folder>' <fault>. Reinstalling the game mends it.", where the
    // fault reads "is missing" or "is not a folder".
    static DamagedContentError Folder(const std::filesystem::path& folder, std::string_view fault);

    // The content-relative file, or the absolute folder.
    const std::string& Path() const { return path_; }

private:
    DamagedContentError(const std::string& message, std::string path)
        : InvalidDataError(message), path_(std::move(path)) {}

    std::string path_;
};

} // namespace Vinesnap::Framework::Core
