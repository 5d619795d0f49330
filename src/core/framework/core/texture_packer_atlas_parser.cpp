/*
 * Turns atlas JSON into parallel arrays of rectangles, trim offsets and source sizes. Parse
 * gathers entries of name and element, sorts them if an order is wanted, then appends one item per
 * frame to each array, so that one index means the same frame in all of them. Centring comes last
 * because it works on the finished arrays. Absent optional blocks and members that are not numbers
 * fall back to defaults, while a missing frames block or an oversized number throws.
 */
#include "core/framework/core/texture_packer_atlas_parser.hpp"

#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Vinesnap::Framework::Core {

using Diagnostics::EscapeControlCharacters;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using nlohmann::json;

namespace {

struct AtlasLog {
    static constexpr LogMessage<std::string_view> RotatedFrame{
        "RotatedFrame", 1, LogLevel::Warning,
        "TexturePacker frame \"{FrameName}\" is rotated - rotation is not supported."};
};

// Null stands for a missing key as well as for an element that is not an object, so callers need
// no type test first. The pointer leads into the element and is good only while the document
// lives.
const json* Member(const json& element, std::string_view name) {
    if (!element.is_object()) {
        return nullptr;
    }
    const auto found = element.find(name);
    return found != element.end() ? &*found : nullptr;
}

} // namespace

ParsedTexturePackerAtlas TexturePackerAtlasParser::Parse(std::string_view text,
                                                         const TexturePackerParserOptions* options) {
    if (Helpers::IsBlank(text)) {
        throw InvalidDataError("TexturePacker atlas JSON is empty.");
    }
    // The frame entries point into this document, so it has to outlive them.
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        throw InvalidDataError(std::string("TexturePacker atlas JSON is malformed: ") + error.what());
    }
    const json* frames = Member(root, "frames");
    if (frames == nullptr) {
        throw InvalidDataError("TexturePacker atlas is missing the frames block.");
    }
    std::vector<FrameEntry> entries = CreateFrameEntries(*frames);
    // Also reached when the frames block is neither an object nor an array, since no entries are
    // made then.
    if (entries.empty()) {
        throw InvalidDataError("TexturePacker atlas does not contain any frames.");
    }
    if (options != nullptr && !options->FrameOrder.empty()) {
        OrderFrameEntries(entries, options->FrameOrder);
    }
    ParsedTexturePackerAtlas atlas;
    atlas.Rects.reserve(entries.size());
    atlas.Offsets.reserve(entries.size());
    atlas.SourceSizes.reserve(entries.size());
    // The frames' own sizes, needed only for centring and therefore kept out of the result.
    std::vector<Vector> frameSizes;
    frameSizes.reserve(entries.size());
    for (const FrameEntry& entry : entries) {
        ParseFrame(entry, atlas, frameSizes);
    }
    if (options != nullptr && options->CenterOffsets) {
        ApplyCenteredOffsets(atlas, frameSizes);
    }
    return atlas;
}

std::vector<TexturePackerAtlasParser::FrameEntry> TexturePackerAtlasParser::CreateFrameEntries(const json& frames) {
    std::vector<FrameEntry> entries;
    if (frames.is_object()) {
        // The object keeps its members sorted by name in byte order, which is the ordinal order.
        for (const auto& [name, value] : frames.items()) {
            entries.push_back({name, &value});
        }
    } else if (frames.is_array()) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const json& element = frames[i];
            // The index is the name unless a string is found under "filename" or, failing that,
            // "name". The third unnamed element is thus called "2" in errors, in the log and for
            // ordering.
            std::string name = std::to_string(i);
            if (const json* fileName = Member(element, "filename"); fileName != nullptr && fileName->is_string()) {
                name = fileName->get<std::string>();
            } else if (const json* plain = Member(element, "name"); plain != nullptr && plain->is_string()) {
                name = plain->get<std::string>();
            }
            entries.push_back({std::move(name), &element});
        }
    }
    return entries;
}

void TexturePackerAtlasParser::OrderFrameEntries(std::vector<FrameEntry>& entries,
                                                 const std::vector<std::string>& order) {
    // The keys are views of the strings in order, which outlives this map.
    std::unordered_map<std::string_view, std::size_t> positions;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!order[i].empty()) {
            positions.emplace(order[i], i); // the first occurrence wins
        }
    }
    const auto position = [&positions](const FrameEntry& entry) -> const std::size_t* {
        const auto found = positions.find(entry.Name);
        return found != positions.end() ? &found->second : nullptr;
    };
    // Listed frames come first in the listed order and the others follow by name: with the order
    // b, a, the frames a, b, c, d become b, a, c, d. Array frames can share a name; they compare
    // equal here, and the stable sort keeps them in file order.
    std::stable_sort(entries.begin(), entries.end(), [&position](const FrameEntry& a, const FrameEntry& b) {
        const std::size_t* pa = position(a);
        const std::size_t* pb = position(b);
        if (pa != nullptr && pb != nullptr) {
            return *pa < *pb;
        }
        if (pa != nullptr || pb != nullptr) {
            return pa != nullptr;
        }
        return a.Name < b.Name;
    });
}

// Each successful call appends exactly one item to Rects, Offsets, SourceSizes and frameSizes,
// with a default where a block is absent. Skipping one would shift the later frames out of step.
void TexturePackerAtlasParser::ParseFrame(const FrameEntry& entry, ParsedTexturePackerAtlas& atlas,
                                          std::vector<Vector>& frameSizes) {
    const json* frame = Member(*entry.Value, "frame");
    // Only the block itself is required: a missing coordinate inside it reads as 0.
    if (frame == nullptr || !frame->is_object()) {
        throw InvalidDataError("TexturePacker frame \"" + entry.Name + "\" is missing frame coordinates.");
    }
    const float x = ReadFloat(*frame, "x");
    const float y = ReadFloat(*frame, "y");
    const float w = ReadFloat(*frame, "w");
    const float h = ReadFloat(*frame, "h");
    atlas.Rects.emplace_back(x, y, w, h);
    frameSizes.emplace_back(w, h);

    if (const json* rotated = Member(*entry.Value, "rotated");
        rotated != nullptr && rotated->is_boolean() && rotated->get<bool>()) {
        // The name comes from the file, so its control characters are escaped before it is logged.
        Log::For("Content.Atlas").Write(AtlasLog::RotatedFrame, EscapeControlCharacters(entry.Name));
    }

    const json* trim = Member(*entry.Value, "spriteSourceSize");
    if (trim != nullptr && trim->is_object()) {
        const Vector offset(ReadFloat(*trim, "x"), ReadFloat(*trim, "y"));
        // A trim block that holds only zeros does not raise the flag, just like an absent one.
        if (offset.x != 0.0f || offset.y != 0.0f) {
            atlas.HasOffsets = true;
        }
        atlas.Offsets.push_back(offset);
    } else {
        atlas.Offsets.emplace_back(0.0f, 0.0f);
    }

    const json* source = Member(*entry.Value, "sourceSize");
    if (source != nullptr && source->is_object()) {
        const Vector size(ReadFloat(*source, "w"), ReadFloat(*source, "h"));
        atlas.SourceSizes.push_back(size);
        atlas.MaxSourceWidth = std::max(atlas.MaxSourceWidth, size.x);
        atlas.MaxSourceHeight = std::max(atlas.MaxSourceHeight, size.y);
    } else {
        atlas.SourceSizes.emplace_back(w, h);
    }
}

void TexturePackerAtlasParser::ApplyCenteredOffsets(ParsedTexturePackerAtlas& atlas,
                                                    const std::vector<Vector>& frameSizes) {
    const std::size_t count = atlas.Rects.size();
    // Parse passes equal lengths. For another caller a mismatch leaves the atlas as it was instead
    // of reading past an array's end.
    if (count == 0 || frameSizes.size() != count || atlas.SourceSizes.size() != count ||
        atlas.Offsets.size() != count) {
        return;
    }
    // The trim offsets being replaced may have set the flag, so it is worked out afresh.
    atlas.HasOffsets = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector frame = frameSizes[i];
        // A source size of zero or less counts as the frame's own size, which gives an offset of 0
        // on that axis.
        const float sourceWidth = atlas.SourceSizes[i].x > 0.0f ? atlas.SourceSizes[i].x : frame.x;
        const float sourceHeight = atlas.SourceSizes[i].y > 0.0f ? atlas.SourceSizes[i].y : frame.y;
        // Half the spare room goes before the frame: a source width of 100 and a frame width of 60
        // give 20. A frame larger than its source gets a negative offset.
        const Vector offset(static_cast<float>(RoundHalfEven((sourceWidth - frame.x) / 2.0f)),
                            static_cast<float>(RoundHalfEven((sourceHeight - frame.y) / 2.0f)));
        atlas.Offsets[i] = offset;
        if (offset.x != 0.0f || offset.y != 0.0f) {
            atlas.HasOffsets = true;
        }
    }
}

float TexturePackerAtlasParser::ReadFloat(const json& element, std::string_view name) {
    const json* member = Member(element, name);
    if (member == nullptr || !member->is_number()) {
        return 0.0f;
    }
    const double value = member->get<double>();
    // Converting a double outside the float range is undefined behaviour, so the range is tested
    // first: 3e38 passes and 1e39 throws.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        throw InvalidDataError("TexturePacker atlas value \"" + std::string(name) + "\" is too large for a float.");
    }
    return static_cast<float>(value);
}

} // namespace Vinesnap::Framework::Core
