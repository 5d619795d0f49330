#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace Vinesnap::Benchmarking {

// A fresh folder under the system's temporary folder, removed with its contents afterwards: the
// save folder of a benchmark, so that it never touches a player's files.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vinesnap-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace Vinesnap::Benchmarking
