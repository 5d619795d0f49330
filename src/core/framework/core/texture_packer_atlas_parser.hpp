#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Core {

// The frames of one texture atlas, in quad order (the order the rest of the game indexes them).
struct ParsedTexturePackerAtlas {
    std::vector<Rectangle> Rects;    // each frame's place in the image, in pixels
    std::vector<Vector> Offsets;     // trim offset, (0, 0) when absent
    std::vector<Vector> SourceSizes; // untrimmed size, or the frame's own size when absent
    float MaxSourceWidth = 0.0f;     // largest width among the source sizes that were given
    float MaxSourceHeight = 0.0f;
    bool HasOffsets = false; // some offset is not (0, 0)
};

struct TexturePackerParserOptions {
    std::vector<std::string> FrameOrder; // frame names in the wanted order; empty: keep the parsed order
    bool CenterOffsets = false;          // replace the offsets by those that centre each frame
};

// Reads an atlas file in the JSON data format of the TexturePacker tool, with its frames either
// as an object keyed by frame name (read in ordinal name order) or as an array (read in array
// order). Only the geometry is used; rotated frames are read as not rotated, with a warning.
//
// Every failure is an InvalidDataError with a sentence naming the fault.
class TexturePackerAtlasParser {
public:
    TexturePackerAtlasParser() = delete;

    static ParsedTexturePackerAtlas Parse(std::string_view json, const TexturePackerParserOptions* options = nullptr);

    // The steps of Parse.
    struct FrameEntry {
        std::string Name;
        const nlohmann::json* Value;
    };
    static std::vector<FrameEntry> CreateFrameEntries(const nlohmann::json& frames);
    static void OrderFrameEntries(std::vector<FrameEntry>& entries, const std::vector<std::string>& order);
    static void ParseFrame(const FrameEntry& entry, ParsedTexturePackerAtlas& atlas, std::vector<Vector>& frameSizes);
    static void ApplyCenteredOffsets(ParsedTexturePackerAtlas& atlas, const std::vector<Vector>& frameSizes);
    // The member as a float; 0 when absent or not a number.
    static float ReadFloat(const nlohmann::json& element, std::string_view name);
};

} // namespace Vinesnap::Framework::Core
