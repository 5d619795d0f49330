#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Core {

// A file the operation needs does not exist. The message says what is missing; the path is kept
// beside it.
class FileNotFoundError : public std::runtime_error {
public:
    FileNotFoundError(const std::string& message, std::string_view fileName)
        : std::runtime_error(message), fileName_(fileName) {}

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

} // namespace Vinesnap::Framework::Core
