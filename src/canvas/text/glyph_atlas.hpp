#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "canvas/geometry.hpp"
#include "canvas/image.hpp"
#include "canvas/text/font_face.hpp"

namespace Vinesnap::Rendering::Canvas {

class Device;

// Glyph masks of one face at one pixel size, packed in rows into one Alpha8 image of its device.
class GlyphAtlas {
public:
    struct Entry {
        IRect rect;   // in the atlas image; empty for a glyph without ink (a space)
        int left = 0; // from the pen to the mask's left edge, pixels
        int top = 0;  // from the baseline up to the mask's top edge, pixels
    };

    GlyphAtlas(Device& device, int side);

    // The entry of a glyph (with a stroke radius in 1/64 pixels, 0 for the plain fill), rendered
    // and packed on first use (rendered tells which); none when the atlas is full or the device
    // refuses the image.
    const Entry* Get(const FontFace& face, float pixelSize, unsigned glyph, int strokeRadius64, bool& rendered);

    // Forgets every glyph; the image is reused.
    void Reset();

    const Image* GetImage() const { return image_.get(); }

private:
    static std::uint64_t Key(unsigned glyph, int strokeRadius64) {
        return (std::uint64_t{glyph} << 32) | static_cast<std::uint32_t>(strokeRadius64);
    }

    Device& device_;
    int side_;
    std::unique_ptr<Image> image_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

} // namespace Vinesnap::Rendering::Canvas
