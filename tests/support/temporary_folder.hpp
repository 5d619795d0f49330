#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Vinesnap::Testing {

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes away. Tests that read or write files work only in here.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes a file (binary, exactly these bytes) at a path relative to the folder, making the
    // folders on the way; answers its full path.
    std::filesystem::path Write(std::string_view relativePath, std::string_view contents) const;
    // The whole file at a path relative to the folder; "" when it cannot be read.
    std::string Read(std::string_view relativePath) const;

private:
    std::filesystem::path path_;
};

} // namespace Vinesnap::Testing
