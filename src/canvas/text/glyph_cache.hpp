#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "canvas/color.hpp"
#include "canvas/geometry.hpp"
#include "canvas/painter.hpp"
#include "canvas/text/font_face.hpp"
#include "canvas/text/glyph_atlas.hpp"

namespace Vinesnap::Rendering::Canvas {

// How a run of glyphs is drawn, in the painter's local units.
struct GlyphRunStyle {
    float size = 0;         // em size
    float strokeRadius = 0; // > 0: every glyph grown by this much (stroke and fill)
    CanvasColor color = kOpaqueBlack;
};

// Glyph masks kept in atlases per face and quantised pixel size. Text is rendered at the pixel
// size the painter's matrix gives it, rounded to one of twelve steps per octave, so a scale
// animation reuses a handful of atlases instead of rendering every frame. Main thread only.
class GlyphCache {
public:
    struct Stats {
        std::uint64_t hits = 0;   // glyphs found in an atlas
        std::uint64_t misses = 0; // glyphs rendered
    };

    explicit GlyphCache(int maxAtlases = 24) : maxAtlases_(maxAtlases) {}

    static float QuantisePixelSize(float pixelSize);

    // Draws the text (code points) with its first pen position at origin on the
    // baseline; returns the advance in local units. Advances are the unhinted widths of the
    // font, the same the layout measures.
    float DrawRun(Painter& painter, const FontFace& face, std::u32string_view text, Point origin,
                  const GlyphRunStyle& style);

    // Drops the atlases of a face that is going away.
    void ForgetFace(const FontFace& face);
    // Drops every atlas (their images belong to a device that is going away).
    void Clear();

    const Stats& GetStats() const { return stats_; }
    int AtlasCount() const { return static_cast<int>(atlases_.size()); }

private:
    struct Slot {
        std::uint64_t device; // its serial
        std::uint64_t face;
        float pixelSize;
        std::unique_ptr<GlyphAtlas> atlas;
    };
    GlyphAtlas& AtlasFor(Device& device, const FontFace& face, float pixelSize);

    int maxAtlases_;
    std::list<Slot> atlases_; // most recently used first
    Stats stats_;
    std::vector<Point> positions_;
    std::vector<Point> texCoords_;
    std::vector<CanvasColor> colors_;
    std::vector<std::pair<const GlyphAtlas::Entry*, float>> placed_;
};

} // namespace Vinesnap::Rendering::Canvas
