#include "canvas/content_file.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/framework/platform/content_store.hpp"

namespace Vinesnap::Rendering::Canvas {

std::vector<std::uint8_t> ReadContentFile(const Framework::Platform::IContentStore& store, std::string_view relative) {
    const std::optional<std::filesystem::path> file = store.Resolve(relative);
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(*file, error)) {
        throw ContentFileMissing(relative);
    }
    std::ifstream stream(*file, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (stream) {
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    if (!stream && !stream.eof()) {
        throw std::runtime_error("Could not read file '" + std::string(relative) + "'.");
    }
    return bytes;
}

} // namespace Vinesnap::Rendering::Canvas
