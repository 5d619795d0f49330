// Feeds arbitrary text to the texture atlas reader: it must answer an atlas or an InvalidDataError,
// never crash, and an atlas it answers has one offset and one source size per frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/texture_packer_atlas_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vinesnap::Framework::Core;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte, when present, also picks the options, so that ordering and centring run too.
    TexturePackerParserOptions options;
    const bool withOptions = size > 0 && (data[0] & 1) != 0;
    if (withOptions) {
        options.FrameOrder = {"b", "", "a", "0", "1", "b"};
        options.CenterOffsets = (data[0] & 2) != 0;
    }
    try {
        const ParsedTexturePackerAtlas atlas = TexturePackerAtlasParser::Parse(text, withOptions ? &options : nullptr);
        if (atlas.Rects.empty() || atlas.Offsets.size() != atlas.Rects.size() ||
            atlas.SourceSizes.size() != atlas.Rects.size()) {
            __builtin_trap();
        }
    } catch (const InvalidDataError&) {
    }
    return 0;
}
