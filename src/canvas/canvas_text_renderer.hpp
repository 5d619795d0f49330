#pragma once

#include <cstdint>

#include "canvas/canvas_font.hpp"
#include "canvas/color.hpp"
#include "canvas/text/glyph_cache.hpp"
#include "core/framework/visual/text_draw_call.hpp"

namespace Vinesnap::Rendering::Canvas {

// Draws one block of laid-out text lines straight onto the render back-end's current painter,
// with the current matrix, clipping, colour, fading and the font's stroke and drop shadow.
class CanvasTextRenderer {
public:
    CanvasTextRenderer() = delete;

    // Nothing when the call has no lines or the installed render back-end is not ours.
    static void Draw(const Framework::Visual::TextDrawCall& call, CanvasFont& font);

    // colour and tint are engine colours (red lowest); the result is a canvas colour: each of red,
    // green and blue is tint / 255 x colour, alpha is colour alpha / 255 x opacity x 255, each
    // clamped to 0..255 and truncated. The tint's alpha enters through the opacity.
    static CanvasColor Modulate(std::uint32_t colour, std::uint32_t tint, float opacity);

    // The glyph atlases of every font, shared by all text.
    static GlyphCache& Glyphs();
};

} // namespace Vinesnap::Rendering::Canvas
