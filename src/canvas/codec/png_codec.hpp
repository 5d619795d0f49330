#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vinesnap::Rendering::Canvas {

// Decoded pixels: premultiplied RGBA, rows top to bottom, tightly packed.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::size_t ByteSize() const { return pixels.size(); }
};

// PNG files: the game's own kind through PngDirectDecoder, every other through libpng's
// simplified interface. The size a file claims is checked before any pixel memory is allocated,
// so a forged header is a decode failure, not an out-of-memory crash.
class PngCodec {
public:
    static constexpr int kMaxDimension = 16384;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{8192} * 8192;

    // Fills out and returns true; otherwise false with a one-line reason in error.
    static bool Decode(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

    // The width and height the header claims, without decoding the pixels.
    static bool ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height, std::string& error);

    // Encodes premultiplied RGBA rows as a straight-alpha RGBA PNG.
    static bool Encode(int width, int height, const std::uint8_t* premultiplied, std::size_t rowBytes,
                       std::vector<std::uint8_t>& out, std::string& error);
};

// In place, over every complete RGBA pixel: colour x alpha / 255, rounded.
void PremultiplyRgba(std::uint8_t* pixels, std::size_t byteCount);
// The same, reading straight pixels from `from`, which may lie at or after `pixels` in one buffer
// (each pixel is read before anything is written over it).
void PremultiplyRgba(const std::uint8_t* from, std::uint8_t* pixels, std::size_t byteCount);

} // namespace Vinesnap::Rendering::Canvas
