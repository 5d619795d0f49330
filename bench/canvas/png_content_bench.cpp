// Decoding the pictures level 6-6 (the largest shipped level) loads, as the content generator
// writes them: the game's decoder against libpng's simplified interface (with the premultiply pass
// the game would need after it) in the same run, and how much of the game's decode is the inflate
// alone. One thread each: the decode queue runs whole decodes side by side, never one split.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/codec/png_codec.hpp"

namespace {

using namespace Vinesnap::Rendering::Canvas;

// The level's pictures of more than a megapixel, about 52 of its 56 megapixels.
constexpr const char* kLevelPictures[] = {
    "candies/obj_candy_01_new", "candies/obj_candy_fx",  "menu_results",       "obj_star_idle",
    "backgrounds/bgr_05_p1",    "backgrounds/bgr_05_p2", "obj_star_disappear", "obj_bubble",
    "char_animations2",         "char_animations3",      "char_animations",    "char_supports",
    "char_greeting_xmas",       "char_idle_xmas",        "obj_mouse",
};

// One picture in the forms the benchmarks need: the whole file for the two full decoders, the
// joined stream and its inflated size for the inflate alone, and the pixel count for the rate.
struct Picture {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> compressed; // the joined image data
    std::size_t rawSize = 0;              // the filtered rows, filter bytes included
    std::size_t pixels = 0;
};

// PNG stores its integers most significant byte first, whatever the host's order: 00 00 01 00
// reads as 256. The caller must have four readable bytes at p.
std::uint32_t Big32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Reads each file whole and walks its chunks once, before any timing starts. A file that cannot be
// opened reads as empty and is left out, so the list comes back shorter than kLevelPictures, which
// is what HavePictures looks for.
std::vector<Picture> LoadPictures() {
    std::vector<Picture> pictures;
    for (const char* name : kLevelPictures) {
        const std::filesystem::path path =
            std::filesystem::path(VINESNAP_CONTENT_DIR) / "images" / (std::string(name) + ".png");
        std::ifstream in(path, std::ios::binary);
        Picture picture;
        picture.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // 33 bytes are the 8-byte signature and a complete IHDR chunk (12 bytes of framing, 13 of
        // data), the least that can give a size.
        if (picture.file.size() < 33) {
            continue;
        }
        // Chunks begin after the signature. Each is a 4-byte length, a 4-byte type, the data and a
        // 4-byte CRC. The length counts the data only, hence the 12 added in the condition and in
        // the step.
        for (std::size_t pos = 8; pos + 12 <= picture.file.size();) {
            const std::uint32_t length = Big32(&picture.file[pos]);
            const std::uint8_t* data = &picture.file[pos + 8];
            if (std::memcmp(&picture.file[pos + 4], "IHDR", 4) == 0) {
                const std::size_t width = Big32(data), height = Big32(data + 4);
                picture.pixels = width * height;
                // Colour type 6 is RGBA at 4 bytes a pixel; the others are counted as 3, which
                // fits 8-bit RGB. Each row has one filter byte in front, so a 100 by 10 RGBA
                // picture gives (400 + 1) * 10 = 4010.
                picture.rawSize = (width * (data[9] == 6 ? 4 : 3) + 1) * height;
            } else if (std::memcmp(&picture.file[pos + 4], "IDAT", 4) == 0) {
                // The IDAT chunks carry a single zlib stream that may be cut at any byte, so they
                // have to be joined in file order before inflating.
                picture.compressed.insert(picture.compressed.end(), data, data + length);
            }
            pos += 12 + std::size_t{length};
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// Loaded on the first call and kept for the process, so the three benchmarks work on the same
// bytes.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = LoadPictures();
    return pictures;
}

std::size_t TotalPixels() {
    std::size_t total = 0;
    for (const Picture& picture : Pictures()) {
        total += picture.pixels;
    }
    return total;
}

// Its call to Pictures also does the loading ahead of the timed loop. SkipWithError does not leave
// the benchmark function, so a caller must return when this gives false.
bool HavePictures(benchmark::State& state) {
    if (Pictures().size() != std::size(kLevelPictures)) {
        state.SkipWithError("the content folder is not built (cmake --build <dir> --target content)");
        return false;
    }
    return true;
}

// Call it after the loop, when the iteration count is final. kIsRate divides by the elapsed time:
// 52 megapixels over 10 iterations in 2 seconds shows 260.
void ReportRate(benchmark::State& state) {
    state.counters["Mpx_per_second"] =
        benchmark::Counter(static_cast<double>(TotalPixels()) * static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
}

void BM_LevelPicturesGameDecoder(benchmark::State& state) {
    if (!HavePictures(state)) {
        return;
    }
    std::string error;
    for (auto _ : state) {
        for (const Picture& picture : Pictures()) {
            // A new image for each picture, so no decode starts with the buffer of the one before.
            DecodedImage image;
            if (!PngCodec::Decode(picture.file, image, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(image.pixels.data());
        }
    }
    ReportRate(state);
}
BENCHMARK(BM_LevelPicturesGameDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelPicturesLibpng(benchmark::State& state) {
    if (!HavePictures(state)) {
        return;
    }
    for (auto _ : state) {
        for (const Picture& picture : Pictures()) {
            png_image image;
            // libpng wants the structure zeroed and the version set before the first call.
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, picture.file.data(), picture.file.size())) {
                state.SkipWithError(image.message);
                return;
            }
            // Set between the two calls: it asks for 8-bit RGBA whatever the file holds, and
            // PNG_IMAGE_SIZE on the next line is worked out from it.
            image.format = PNG_FORMAT_RGBA;
            std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
                state.SkipWithError(image.message);
                png_image_free(&image);
                return;
            }
            // libpng returns straight alpha for this format, so the pass belongs inside the
            // timing.
            PremultiplyRgba(pixels.data(), pixels.size());
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    ReportRate(state);
}
BENCHMARK(BM_LevelPicturesLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();

// The inflate alone, into one buffer per picture as the game's decoder does.
void BM_LevelPicturesInflateOnly(benchmark::State& state) {
    if (!HavePictures(state)) {
        return;
    }
    // One decompressor serves all the pictures, so its allocation stays out of the timing.
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        for (const Picture& picture : Pictures()) {
            std::vector<std::uint8_t> raw(picture.rawSize);
            // With a null pointer for the output size, libdeflate succeeds only if the stream
            // fills the buffer exactly, so rawSize must be right to the byte.
            if (libdeflate_zlib_decompress(inflater, picture.compressed.data(), picture.compressed.size(), raw.data(),
                                           raw.size(), nullptr) != LIBDEFLATE_SUCCESS) {
                state.SkipWithError("inflate failed");
                break;
            }
            benchmark::DoNotOptimize(raw.data());
        }
    }
    libdeflate_free_decompressor(inflater);
    ReportRate(state);
}
BENCHMARK(BM_LevelPicturesInflateOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
