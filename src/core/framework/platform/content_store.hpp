#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Vinesnap::Framework::Platform {

// Turns a content-relative path ("images/menu.json", "images\menu.json") into the path of a file
// in the content folder.
class IContentStore {
public:
    virtual ~IContentStore() = default;

    // The file path, whether or not the file exists; none (with a log line) for a path that would
    // leave the content folder. Safe to call from any thread.
    virtual std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const = 0;
};

} // namespace Vinesnap::Framework::Platform
