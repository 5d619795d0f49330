#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Platform {
class IContentStore;
}

namespace Vinesnap::Rendering::Canvas {

// A content file, or its folder, that does not exist (or a path the store refuses).
class ContentFileMissing : public std::runtime_error {
public:
    explicit ContentFileMissing(std::string_view relative)
        : std::runtime_error("Could not find file '" + std::string(relative) + "'.") {}
};

// All bytes of a content file, read through the store. Throws ContentFileMissing, or
// std::runtime_error "Could not read file '<path>'." for a file that exists but cannot be read.
std::vector<std::uint8_t> ReadContentFile(const Framework::Platform::IContentStore& store, std::string_view relative);

} // namespace Vinesnap::Rendering::Canvas
