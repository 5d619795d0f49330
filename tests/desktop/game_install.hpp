#pragma once

#include "desktop/child_process.hpp"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Testing {

// A private copy of the install: the game's program beside a content folder, in a folder of its
// own under the build, so that each run has its own save folder. The content is the build's (a
// link to it) until a test asks for a copy it may damage.
class GameInstall {
public:
    GameInstall();
    ~GameInstall();
    GameInstall(const GameInstall&) = delete;
    GameInstall& operator=(const GameInstall&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path SaveFolder() const { return folder_ / "Vinesnap_SaveData"; }
    std::filesystem::path ContentFolder() const { return folder_ / "content"; }

    // Replaces the link by a content folder of this install's own: real folders holding hard links
    // to the build's files, so that a file replaced below touches no other install. Files must
    // only change through the two calls below, never be written in place.
    void OwnContent();
    // A content file (a path below the content folder) replaced by these bytes, or by a folder.
    void ReplaceContentFile(std::string_view relativePath, std::string_view bytes) const;
    void ReplaceContentFileWithFolder(std::string_view relativePath) const;

    // The run with this process's environment and the changes (an empty value removes the name).
    Desktop::ChildResult Run(std::vector<std::string> args, const std::map<std::string, std::string>& changes = {},
                             std::chrono::seconds finish = std::chrono::seconds(60)) const;

private:
    std::filesystem::path folder_;
};

} // namespace Vinesnap::Testing
