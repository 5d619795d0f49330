#include "canvas/content_file.hpp"

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/framework/platform/content_store.hpp"

namespace Vinesnap::Rendering::Canvas {

std::vector<std::uint8_t> ReadContentFile(const Framework::Platform::IContentStore& store, std::string_view relative) {
    const std::optional<std::filesystem::path> file = store.Resolve(relative);
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(*file, error)) {
        throw ContentFileMissing(relative);
    }
    // In one read of the size the file has: a byte at a time through a stream buffer costs more
    // than decoding a large image.
    std::ifstream stream(*file, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes;
    const std::streamoff size = stream ? static_cast<std::streamoff>(stream.tellg()) : -1;
    if (size < 0 || !stream.seekg(0)) {
        throw std::runtime_error("Could not read file '" + std::string(relative) + "'.");
    }
    bytes.resize(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()), size);
    if (stream.gcount() != size) {
        throw std::runtime_error("Could not read file '" + std::string(relative) + "'.");
    }
    return bytes;
}

} // namespace Vinesnap::Rendering::Canvas
