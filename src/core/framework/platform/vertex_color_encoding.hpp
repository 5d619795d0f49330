#pragma once

#include <cstdint>

namespace Vinesnap::Framework::Platform {

// Converts vertex and tint colours between straight and premultiplied alpha according to the
// blend factors in force. Colours are packed with red in the low byte and alpha in the high byte.
class VertexColorEncoding {
public:
    // Explicit per-vertex colours (coloured strips, lists and lines). Under exactly
    // (One, OneMinusSrcAlpha) they are taken as premultiplied and un-premultiplied: alpha 0 gives 0,
    // alpha 255 keeps the colour. Any other pair passes the colour unchanged.
    static std::uint32_t ForExplicitVertex(std::uint32_t colour, int source, int destination);
    // The current colour used as a tint on textured geometry. Under a SrcAlpha source factor red,
    // green and blue are premultiplied by alpha; otherwise unchanged. With blending off the caller
    // passes One.
    static std::uint32_t ForRendererTint(std::uint32_t colour, int source);
    // min(255, (channel x 255 + alpha / 2) / alpha) in integers; alpha must not be 0.
    static std::uint8_t Unpremultiply(std::uint8_t channel, std::uint8_t alpha);
};

} // namespace Vinesnap::Framework::Platform
