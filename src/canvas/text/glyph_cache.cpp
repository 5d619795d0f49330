/*
 * Draws runs of text as textured quads cut from cached glyph masks. DrawRun derives a quantised
 * pixel size from the style and the painter's matrix, gets the matching atlas, looks up every
 * glyph, and then sends the whole run as one DrawVertices call. The atlases form a list in order
 * of use, from which AtlasFor drops the oldest. The vectors in the class are scratch space kept
 * between runs.
 */
#include "canvas/text/glyph_cache.hpp"

#include <algorithm>
#include <cmath>

#include "canvas/device.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

constexpr float kStepsPerOctave = 12.0f;
constexpr float kMinPixelSize = 2.0f;
// Larger text is rendered at this size and scaled up: an atlas of huge glyphs would hold few.
constexpr float kMaxPixelSize = 256.0f;

int AtlasSide(float pixelSize) {
    // Aims at about twelve ems across: 20 pixels get a side of 256, 50 get 1024, and 256 stop at
    // 2048.
    int side = 256;
    while (side < pixelSize * 12.0f && side < 2048) {
        side *= 2;
    }
    return side;
}

} // namespace

float GlyphCache::QuantisePixelSize(float pixelSize) {
    if (!(pixelSize > 0.0f) || !std::isfinite(pixelSize)) {
        return 0.0f;
    }
    const float clamped = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    // 20 pixels are 51.86 steps, rounded to 52, which gives about 20.16. Both limits are powers of
    // two and so whole steps, and rounding cannot leave the range.
    const float step = std::round(std::log2(clamped) * kStepsPerOctave);
    return std::exp2(step / kStepsPerOctave);
}

GlyphAtlas& GlyphCache::AtlasFor(Device& device, const FontFace& face, float pixelSize) {
    for (auto it = atlases_.begin(); it != atlases_.end(); ++it) {
        // Comparing floats exactly works because equal steps give the same quantised value.
        if (it->device == device.Serial() && it->face == face.Id() && it->pixelSize == pixelSize) {
            atlases_.splice(atlases_.begin(), atlases_, it);
            return *atlases_.front().atlas;
        }
    }
    // Makes room before adding, so the limit holds at all times; a limit below 1 still allows one
    // atlas.
    while (static_cast<int>(atlases_.size()) >= std::max(maxAtlases_, 1)) {
        atlases_.pop_back();
    }
    atlases_.push_front(
        Slot{device.Serial(), face.Id(), pixelSize, std::make_unique<GlyphAtlas>(device, AtlasSide(pixelSize))});
    return *atlases_.front().atlas;
}

float GlyphCache::DrawRun(Painter& painter, const FontFace& face, std::u32string_view text, Point origin,
                          const GlyphRunStyle& style) {
    if (text.empty() || !(style.size > 0.0f)) {
        return 0.0f;
    }
    const float pixelSize = QuantisePixelSize(style.size * painter.GetMatrix().MeanScale());
    if (pixelSize <= 0.0f) {
        return 0.0f;
    }
    // Local units per atlas pixel.
    const float k = style.size / pixelSize;
    // The radius in 1/64 atlas pixels. Size 10 under a scale of 2 gives k of about 0.496, so a
    // radius of 1 becomes 129.
    const int stroke64 = style.strokeRadius > 0.0f ? static_cast<int>(std::lround(style.strokeRadius / k * 64.0f)) : 0;
    GlyphAtlas& atlas = AtlasFor(painter.GetDevice(), face, pixelSize);

    // Every glyph is in the atlas before the first quad is drawn, so that no upload splits a draw.
    float advance = 0.0f;
    // Goes on after a glyph that found no room, so the advance covers the whole text either way.
    auto place = [&] {
        placed_.clear();
        float pen = 0.0f;
        bool complete = true;
        for (const char32_t character : text) {
            const unsigned glyph = face.GlyphIndex(character);
            bool rendered = false;
            const GlyphAtlas::Entry* entry = atlas.Get(face, pixelSize, glyph, stroke64, rendered);
            ++(rendered ? stats_.misses : stats_.hits);
            complete = complete && entry != nullptr;
            placed_.emplace_back(entry, pen);
            // Uses the exact size, not the quantised one, so spacing does not jump between steps.
            pen += face.AdvanceAt(glyph, style.size);
        }
        advance = pen;
        return complete;
    };
    if (!place()) {
        // Reset invalidates the entries in placed_, so the second pass has to rebuild the list.
        // Glyphs that still find no room are skipped below but keep their advance.
        atlas.Reset(); // full: start it over with this run's glyphs only
        place();
    }
    // Fetched only now, since the atlas creates its image when it packs the first mask.
    const Image* image = atlas.GetImage();
    positions_.clear();
    texCoords_.clear();
    colors_.clear();
    for (const auto& [entry, x] : placed_) {
        if (entry == nullptr || entry->rect.IsEmpty() || image == nullptr) {
            continue;
        }
        const float left = origin.x + x + entry->left * k;
        // An entry's top counts upwards while the canvas counts down, hence the subtraction.
        const float top = origin.y - entry->top * k;
        const float right = left + entry->rect.Width() * k;
        const float bottom = top + entry->rect.Height() * k;
        const float u0 = static_cast<float>(entry->rect.x0), v0 = static_cast<float>(entry->rect.y0);
        const float u1 = static_cast<float>(entry->rect.x1), v1 = static_cast<float>(entry->rect.y1);
        const Point p[6] = {{left, top}, {right, top}, {left, bottom}, {right, top}, {right, bottom}, {left, bottom}};
        const Point t[6] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v0}, {u1, v1}, {u0, v1}};
        positions_.insert(positions_.end(), std::begin(p), std::end(p));
        texCoords_.insert(texCoords_.end(), std::begin(t), std::end(t));
        colors_.insert(colors_.end(), 6, style.color);
    }
    // A run of spaces alone draws nothing but still returns its advance.
    if (!positions_.empty()) {
        painter.DrawVertices(positions_.data(), texCoords_.data(), colors_.data(), static_cast<int>(positions_.size()),
                             Paint{image, false, BlendMode::SrcOver});
    }
    return advance;
}

void GlyphCache::ForgetFace(const FontFace& face) {
    atlases_.remove_if([&](const Slot& slot) { return slot.face == face.Id(); });
}

void GlyphCache::Clear() {
    atlases_.clear();
}

} // namespace Vinesnap::Rendering::Canvas
