#pragma once

#include "canvas/codec/png_codec.hpp"

#include <cstdint>
#include <vector>

namespace Vinesnap::Desktop::Platform {

// Scales a cursor picture with the Mitchell-Netravali cubic (B = C = 1/3). The filter runs on
// premultiplied pixels, so transparent neighbours lend no colour, and the result is then
// un-premultiplied: a soft edge keeps its colour and only its alpha fades, with no dark fringe.
class CursorResampler {
public:
    CursorResampler() = delete;

    // The filter's weight at a distance of x source pixels (0 beyond 2).
    static double Mitchell(double x);

    // The whole image in width x height pixels of straight alpha, 4 bytes each in the memory order
    // B, G, R, A (SDL's ARGB8888 on this machine). Throws std::overflow_error when a row does not
    // fit a 32-bit length.
    static std::vector<std::uint8_t> ToStraightBgra(const Rendering::Canvas::DecodedImage& image, int width,
                                                    int height);
};

} // namespace Vinesnap::Desktop::Platform
