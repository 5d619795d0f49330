#pragma once

// Readers for the checks of the generated art: the generated content folder, PNG headers and
// atlases read with the game's own parser.

#include "canvas/codec/png_codec.hpp"
#include "core/framework/core/texture_packer_atlas_parser.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace Vinesnap::ContentTests {

// The generated content folder beside the test programs (the game's own place for it).
std::filesystem::path GeneratedRoot();

// The generator program, built beside the test programs.
std::filesystem::path GeneratorProgram();

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0; // 6 is RGBA
};

// The IHDR of a PNG file; nothing when the file is missing or is not a PNG.
std::optional<PngHeader> ReadPngHeader(const std::filesystem::path& path);

// images/<name>.json read with the game's atlas parser; nothing (and a test failure) when the
// file is missing or the parser rejects it.
std::optional<Framework::Core::ParsedTexturePackerAtlas> ReadAtlas(const std::string& name);

// images/<name>.png decoded (premultiplied RGBA); an empty image (and a test failure) when it
// cannot be read.
Rendering::Canvas::DecodedImage DecodeAtlasImage(const std::string& name);

// The whole file; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

} // namespace Vinesnap::ContentTests
