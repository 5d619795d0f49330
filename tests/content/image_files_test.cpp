// Backgrounds, cursors and the headless size manifest against the PNGs actually written.

#include "canvas/codec/png_codec.hpp"
#include "canvas/codec/png_direct_decoder.hpp"
#include "content/generated_content.hpp"
#include "core/common/resources.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

namespace fs = std::filesystem;
using GameMain::Resources;

// Checks the PNG files under GeneratedRoot() against the game's own rules: background names and
// sizes, the size manifest, the headless platform that reads it, and the direct decoder.
// Backgrounds() supplies 33 bare names, 17 and 11 numbered ones and five others, to which the
// tests add folder and extension. Size checks read just the PNG header, while the seam and decoder
// tests read whole files and compare pixels. The manifest is checked in both directions, from
// entry to picture and from picture to entry.
std::vector<std::string> Backgrounds() {
    std::vector<std::string> names;
    char name[32];
    for (int n = 1; n <= 17; ++n) {
        // Two digits with a leading zero, so n = 1 gives bgr_01_p1 and n = 17 gives bgr_17_p1.
        std::snprintf(name, sizeof name, "bgr_%02d_p1", n);
        names.push_back(name);
    }
    for (int n = 1; n <= 11; ++n) {
        std::snprintf(name, sizeof name, "bgr_%02d_p2", n);
        names.push_back(name);
    }
    for (const char* extra : {"skin_bg", "menu_main_bgr_horiz", "menu_bgr_default_horiz", "menu_campaign_bgr_horiz",
                              "menu_loading_bgr_fzw"}) {
        names.push_back(extra);
    }
    return names;
}

TEST(Backgrounds, EveryUsedBackgroundIsAScreenSizedPngWithoutAtlasFile) {
    for (const std::string& name : Backgrounds()) {
        // Ties the list above to the game's catalogue: a name that Resources does not count as a
        // background stops the test.
        ASSERT_TRUE(Resources::IsBackgroundImg(name)) << name;
        const fs::path base = GeneratedRoot() / "images" / "backgrounds" / name;
        const auto png = ReadPngHeader(base.string() + ".png");
        ASSERT_TRUE(png.has_value()) << name;
        EXPECT_EQ(png->width, 2560) << name;
        EXPECT_EQ(png->height, 1440) << name;
        EXPECT_FALSE(fs::exists(base.string() + ".json")) << name << " must not have an atlas file";
    }
}

Rendering::Canvas::DecodedImage Decode(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    Rendering::Canvas::DecodedImage image;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failure the caller still gets an image and has to check its size.
    EXPECT_TRUE(Rendering::Canvas::PngCodec::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), image, error))
        << path << ": " << error;
    return image;
}

TEST(Backgrounds, LevelBackgroundsDecodeAndTileSeamlesslyLeftToRight) {
    // A level repeats its background in x, so the left and right edge columns must match.
    for (const std::string& name : Backgrounds()) {
        // True when the name does not start with "bgr_", which leaves out the menu and skin
        // pictures.
        if (name.rfind("bgr_", 0) != 0) {
            continue;
        }
        const auto image = Decode(GeneratedRoot() / "images" / "backgrounds" / (name + ".png"));
        // Also ends the test before the pixel loop when decoding failed and left no picture of
        // this width.
        ASSERT_EQ(image.width, 2560) << name;
        double difference = 0;
        for (int y = 0; y < image.height; ++y) {
            // Four bytes a pixel, so with a width of 2560 row 2 starts at byte 20480.
            const std::uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.width) * 4;
            for (int c = 0; c < 3; ++c) {
                // Compares the first pixel of the row with the last, which starts at 2559 * 4 =
                // 10236. Only the three colour channels count, not alpha.
                difference += std::abs(int(row[c]) - int(row[size_t(image.width - 1) * 4 + size_t(c)]));
            }
        }
        // The mean difference per channel: 1440 rows give 4320 samples, so the sum has to stay
        // below 17280.
        EXPECT_LT(difference / (image.height * 3.0), 4.0) << name << " shows a seam where it repeats";
    }
}

TEST(SizeManifest, EveryEntryEqualsThePngOnDisk) {
    // With exceptions turned off, bad JSON gives a discarded value, which the is_object() check
    // below turns into a plain test failure.
    const nlohmann::json manifest =
        nlohmann::json::parse(ReadFile(GeneratedRoot() / "images" / "image_dimensions.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object() && manifest.contains("images") && manifest["images"].is_object());
    ASSERT_FALSE(manifest["images"].empty());
    for (const auto& [key, size] : manifest["images"].items()) {
        ASSERT_TRUE(size.contains("w") && size["w"].is_number_integer()) << key;
        ASSERT_TRUE(size.contains("h") && size["h"].is_number_integer()) << key;
        const auto png = ReadPngHeader(GeneratedRoot() / "images" / (key + ".png"));
        ASSERT_TRUE(png.has_value()) << key << " has a manifest entry but no PNG";
        EXPECT_EQ(size["w"].get<int>(), png->width) << key;
        EXPECT_EQ(size["h"].get<int>(), png->height) << key;
    }
}

TEST(SizeManifest, EveryAtlasAndBackgroundPngHasAnEntry) {
    const nlohmann::json manifest =
        nlohmann::json::parse(ReadFile(GeneratedRoot() / "images" / "image_dimensions.json"), nullptr, false);
    ASSERT_TRUE(manifest.contains("images"));
    const fs::path images = GeneratedRoot() / "images";
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(images)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        // Manifest keys are paths below images without extension. generic_string() gives forward
        // slashes on every platform, so candies/x.png becomes "candies/x".
        std::string key = fs::relative(entry.path(), images).replace_extension().generic_string();
        if (key == "cursor" || key == "cursor_active") {
            continue; // the desktop decodes these itself; headless runs never ask
        }
        if (!Resources::IsImage(key)) {
            continue; // not a catalogue image
        }
        EXPECT_TRUE(manifest["images"].contains(key)) << key << " is missing from the size manifest";
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST(SizeManifest, TheHeadlessPlatformFindsEveryImageAtItsPngSize) {
    // Headless runs know images only through this manifest, looked up by the game's own paths.
    Framework::Platform::HeadlessAssetPlatform platform(GeneratedRoot());
    std::vector<std::string> paths;
    // Backgrounds have no atlas file, so the JSON walks below cannot find them and their names
    // come from the list.
    for (const std::string& name : Backgrounds()) {
        paths.push_back("images/backgrounds/" + name);
    }
    for (const auto& entry : fs::directory_iterator(GeneratedRoot() / "images")) {
        // The manifest lies in the same folder but describes no picture of its own.
        if (entry.path().extension() == ".json" && entry.path().stem() != "image_dimensions") {
            paths.push_back("images/" + entry.path().stem().string());
        }
    }
    // directory_iterator does not descend, so this subfolder needs a walk of its own.
    for (const auto& entry : fs::directory_iterator(GeneratedRoot() / "images" / "candies")) {
        if (entry.path().extension() == ".json") {
            paths.push_back("images/candies/" + entry.path().stem().string());
        }
    }
    // 33 of the paths are backgrounds, so at least 158 must come from atlas files.
    ASSERT_GT(paths.size(), 190u);
    for (const std::string& path : paths) {
        const auto size = platform.ImageDimensions(path);
        ASSERT_TRUE(size.found) << path;
        const auto png = ReadPngHeader(GeneratedRoot() / (path + ".png"));
        ASSERT_TRUE(png.has_value()) << path;
        EXPECT_EQ(size.width, png->width) << path;
        EXPECT_EQ(size.height, png->height) << path;
    }
}

TEST(Cursors, BothPointerPicturesExistAsRgbaPngs) {
    for (const char* name : {"cursor.png", "cursor_active.png"}) {
        const auto png = ReadPngHeader(GeneratedRoot() / "images" / name);
        ASSERT_TRUE(png.has_value()) << name;
        EXPECT_EQ(png->colorType, 6) << name;
        EXPECT_GE(png->width, 32) << name;
    }
}

// The game decodes the generator's kind of PNG itself, premultiplying on the way; a file it
// declines goes to libpng, which still loads, only slower, so nothing else would notice. Every
// shipped picture must also come out as libpng and a premultiply pass make it, pixel for pixel.
TEST(ShippedPngs, EveryOneTakesTheDirectDecoderAndDecodesToLibpngsPixels) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(GeneratedRoot())) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string bytes = ReadFile(entry.path());
        const std::span file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        Rendering::Canvas::DecodedImage direct;
        ASSERT_TRUE(Rendering::Canvas::PngDirectDecoder::TryDecode(file, direct)) << entry.path();
        png_image image;
        // libpng's simplified interface wants the structure zeroed and its version set before
        // reading begins.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << entry.path();
        // Set after the header is read, which fills in the file's own format, and before
        // PNG_IMAGE_SIZE, which depends on it.
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> expected(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr)) << entry.path();
        // libpng returns straight alpha while the direct decoder premultiplies, so without this
        // step partly transparent pixels would differ.
        Rendering::Canvas::PremultiplyRgba(expected.data(), expected.size());
        EXPECT_EQ(direct.width, static_cast<int>(image.width)) << entry.path();
        // Vector equality covers the length too, so with equal widths a different height also
        // fails.
        EXPECT_TRUE(direct.pixels == expected) << entry.path() << " decodes to other pixels than libpng's";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

} // namespace
} // namespace Vinesnap::ContentTests
