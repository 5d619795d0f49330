/*
 * Locates the generated content and reads atlases and PNG images from its images folder. Both
 * atlas readers go through ReadFile and record a non-fatal gtest failure when the data is bad,
 * whereas ReadFile and ReadPngHeader report nothing themselves and leave the verdict to the
 * caller.
 */
#include "content/generated_content.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace Vinesnap::ContentTests {

std::filesystem::path GeneratedRoot() {
    return VINESNAP_CONTENT_DIR;
}

std::filesystem::path GeneratorProgram() {
    // The program is a sibling of the content folder: /b/content gives /b/contentgen. A trailing
    // slash on the folder would make parent_path yield the folder itself.
    return GeneratedRoot().parent_path() / "contentgen";
}

// A file that cannot be opened gives an empty string, just like an empty file; ReadAtlas relies on
// this to detect a missing atlas.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<PngHeader> ReadPngHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Just enough for the fields used: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
    // then width, height, bit depth and colour type.
    std::array<unsigned char, 26> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
        return std::nullopt;
    }
    static constexpr std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature.begin(), signature.end(), head.begin()) || std::string(&head[12], &head[16]) != "IHDR") {
        return std::nullopt;
    }
    auto be32 = [&](size_t at) {
        // PNG stores numbers with the high byte first, so 00 00 02 80 is 640. The bytes are
        // widened to unsigned to keep the shift by 24 out of the sign bit.
        return int((unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) | (unsigned(head[at + 2]) << 8) |
                   unsigned(head[at + 3]));
    };
    return PngHeader{be32(16), be32(20), head[24], head[25]};
}

std::optional<Framework::Core::ParsedTexturePackerAtlas> ReadAtlas(const std::string& name) {
    const std::filesystem::path path = GeneratedRoot() / "images" / (name + ".json");
    const std::string text = ReadFile(path);
    if (text.empty()) {
        ADD_FAILURE() << "missing atlas file " << path;
        return std::nullopt;
    }
    try {
        return Framework::Core::TexturePackerAtlasParser::Parse(text);
    } catch (const std::exception& e) {
        ADD_FAILURE() << path << ": " << e.what();
        return std::nullopt;
    }
}

Rendering::Canvas::DecodedImage DecodeAtlasImage(const std::string& name) {
    const std::filesystem::path path = GeneratedRoot() / "images" / (name + ".png");
    const std::string bytes = ReadFile(path);
    Rendering::Canvas::DecodedImage image;
    std::string error;
    if (!Rendering::Canvas::PngCodec::Decode(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), image, error)) {
        ADD_FAILURE() << path << ": " << error;
        // The test goes on after this failure, so the caller receives a default-constructed image
        // and must cope with it.
        return {};
    }
    return image;
}

} // namespace Vinesnap::ContentTests
