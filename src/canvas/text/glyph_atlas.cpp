/*
 * Packs glyph masks into one square image in shelves: left to right, with a new row below the
 * tallest mask of the last. Get answers from the map or renders, places and uploads the glyph. The
 * key holds neither face nor pixel size, so callers must keep to one of each per atlas. Returned
 * entries stay valid as more glyphs are added, until Reset.
 */
#include "canvas/text/glyph_atlas.hpp"

#include <algorithm>

#include "canvas/device.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {
constexpr int kPadding = 1; // keeps bilinear sampling of one mask clear of its neighbours
}

GlyphAtlas::GlyphAtlas(Device& device, int side) : device_(device), side_(side) {}

void GlyphAtlas::Reset() {
    entries_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

const GlyphAtlas::Entry* GlyphAtlas::Get(const FontFace& face, float pixelSize, unsigned glyph, int strokeRadius64,
                                         bool& rendered) {
    const std::uint64_t key = Key(glyph, strokeRadius64);
    rendered = false;
    if (auto it = entries_.find(key); it != entries_.end()) {
        return &it->second;
    }
    rendered = true;
    GlyphBitmap bitmap;
    Entry entry;
    if (!face.Rasterize(glyph, pixelSize, strokeRadius64 / 64.0f, bitmap) || bitmap.width == 0 || bitmap.height == 0) {
        return &entries_.emplace(key, entry).first->second; // nothing to draw, remembered as such
    }
    const int w = bitmap.width + kPadding;
    const int h = bitmap.height + kPadding;
    // Such a glyph would not fit an empty atlas either, so it must not be reported as a full one.
    if (w > side_ || h > side_) {
        return &entries_.emplace(key, entry).first->second; // too large to keep: drawn as nothing
    }
    // With a side of 256, a mask needing 11 pixels at x = 250 starts a new shelf.
    if (shelfX_ + w > side_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > side_) {
        return nullptr;
    }
    if (!image_) {
        image_ = device_.MakeImage(side_, side_, PixelFormat::Alpha8, nullptr, 0);
        if (!image_) {
            return nullptr;
        }
    }
    entry.rect = IRect{shelfX_, shelfY_, shelfX_ + bitmap.width, shelfY_ + bitmap.height};
    entry.left = bitmap.left;
    entry.top = bitmap.top;
    image_->WritePixels(entry.rect, bitmap.coverage.data(), static_cast<std::size_t>(bitmap.width));
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return &entries_.emplace(key, entry).first->second;
}

} // namespace Vinesnap::Rendering::Canvas
