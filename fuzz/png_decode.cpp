// Feeds arbitrary bytes to the PNG decoder: it must fail cleanly, never crash or allocate wildly.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "canvas/codec/png_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Vinesnap::Rendering::Canvas::DecodedImage;
    using Vinesnap::Rendering::Canvas::PngCodec;
    DecodedImage image;
    std::string error;
    if (PngCodec::Decode(std::span<const std::uint8_t>(data, size), image, error)) {
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
            __builtin_trap();
        }
    }
    return 0;
}
