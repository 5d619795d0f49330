/*
 * Creates a uniquely named folder, reads and writes files beneath it, and deletes the tree on
 * destruction.
 */
#include "support/temporary_folder.hpp"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace Vinesnap::Testing {

TemporaryFolder::TemporaryFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        // The process id separates parallel test processes, the counter separates folders within
        // one process, and the random number avoids leftovers of a reused process id.
        const std::string name = "vinesnap-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                                 std::to_string(random());
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error)) {
            path_ = std::filesystem::canonical(base / name);
            return;
        }
        // False without an error means the folder already exists, so the loop tries another name;
        // a real error would repeat and is thrown.
        if (error) {
            throw std::filesystem::filesystem_error("cannot make a temporary folder", base / name, error);
        }
    }
}

TemporaryFolder::~TemporaryFolder() {
    // Takes the error instead of letting the destructor throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::Write(std::string_view relativePath, std::string_view contents) const {
    const std::filesystem::path file = path_ / std::filesystem::path(relativePath);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
}

std::string TemporaryFolder::Read(std::string_view relativePath) const {
    std::ifstream in(path_ / std::filesystem::path(relativePath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open leaves the stream false; an empty file marks only the output stream as failed,
    // so both give "".
    return in ? text.str() : std::string();
}

} // namespace Vinesnap::Testing
