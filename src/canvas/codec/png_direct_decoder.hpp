#pragma once

#include <cstdint>
#include <span>

#include "canvas/codec/png_codec.hpp"

namespace Vinesnap::Rendering::Canvas {

// The PNG files the game ships (8-bit RGB or RGBA, not interlaced, no colour-space or
// transparency chunks), decoded without libpng: the image data is inflated in one call by
// libdeflate straight into the pixel buffer, and each row is unfiltered, widened and premultiplied
// while it is in cache: the same pixels as libpng for a quarter less processor time on the
// game's atlases. Anything else it declines, and so does a damaged file, whose reason libpng then
// gives.
class PngDirectDecoder {
public:
    // True with out filled; false leaves out as it was and the file to libpng.
    static bool TryDecode(std::span<const std::uint8_t> bytes, DecodedImage& out);
};

} // namespace Vinesnap::Rendering::Canvas
