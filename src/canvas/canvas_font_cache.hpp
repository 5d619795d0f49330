#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "canvas/canvas_font.hpp"
#include "canvas/text/font_face.hpp"
#include "core/framework/visual/font_configuration.hpp"

namespace Vinesnap::Rendering::Canvas {

// Typefaces by font path and fonts by configuration, for the whole process. Main thread only.
class CanvasFontCache {
public:
    CanvasFontCache() = delete;

    // The live font of the configuration, made on first use; a disposed one is replaced, but kept
    // for those who still hold it. Throws what GetTypeface throws.
    static CanvasFont& Load(const Framework::Visual::FontConfiguration& configuration);

    // The face of "fonts/..." read through the content store once. Throws ContentFileMissing
    // "Could not find file '<path>'." for a missing file and an invalid-operation error "The canvas
    // could not decode font '<path>'." for one that is not a font.
    static const FontFace& GetTypeface(const std::string& path);

    // "none", or the effects' fields joined with ":".
    static std::string Describe(const std::optional<Framework::Visual::FontEffectSettings>& effects);

    // Disposes every font, then releases every typeface (and its glyph atlases). Disposed fonts
    // that a text still holds stay, answering layout questions without their face, until a later
    // Clear finds no text holding them.
    static void Clear();
};

} // namespace Vinesnap::Rendering::Canvas
