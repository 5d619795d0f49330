#include "core/framework/platform/headless_asset_platform.hpp"

#include "core/framework/core/damaged_content_error.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using Vinesnap::Framework::Core::DamagedContentError;
using Vinesnap::Framework::Platform::HeadlessAssetPlatform;
using Vinesnap::Testing::TemporaryFolder;

namespace {

class HeadlessAssetPlatformTest : public ::testing::Test {
protected:
    void WriteManifest(std::string_view json) { folder.Write("images/image_dimensions.json", json); }
    // GoogleTest builds a new fixture object for each test, so a manifest written by one test is
    // not seen by another.
    TemporaryFolder folder;
};

} // namespace

TEST_F(HeadlessAssetPlatformTest, SizesComeFromTheManifestWithEitherSeparator) {
    WriteManifest(R"({"images": {"backgrounds/bgr_01_p1": {"w": 2048, "h": 1536}, "menu_logo": {"w": 10, "h": 20}}})");
    HeadlessAssetPlatform platform(folder.Path());
    for (const char* path :
         {"images/backgrounds/bgr_01_p1", "images\\backgrounds\\bgr_01_p1", "backgrounds/bgr_01_p1"}) {
        // Manifest keys have no images/ prefix. The lookup drops the prefix and accepts
        // backslashes, so the three spellings reach the same entry.
        const auto size = platform.ImageDimensions(path);
        EXPECT_TRUE(size.found) << path;
        EXPECT_EQ(size.width, 2048) << path;
        EXPECT_EQ(size.height, 1536) << path;
    }
    // The prefix is removed only in its exact case.
    EXPECT_FALSE(platform.ImageDimensions("Images/backgrounds/bgr_01_p1").found);
    EXPECT_FALSE(platform.ImageDimensions("images/unknown").found);
}

TEST_F(HeadlessAssetPlatformTest, WithoutAManifestEveryImageIsUnknown) {
    HeadlessAssetPlatform platform(folder.Path());
    EXPECT_FALSE(platform.ImageDimensions("images/menu_logo").found);
    EXPECT_TRUE(platform.LoadManifest().empty());
}

TEST_F(HeadlessAssetPlatformTest, ABrokenManifestThrowsAndIsReadAgainOnTheNextCall) {
    struct Case {
        const char* json;
    };
    // In order: no JSON at all, no images key, images as an array, a missing height, a fractional
    // height, a height beyond a 32-bit int (at most 2147483647), and an entry that is not an
    // object.
    const Case broken[] = {
        {"not json"},
        {R"({"pictures": {}})"},
        {R"({"images": []})"},
        {R"({"images": {"a": {"w": 1}}})"},
        {R"({"images": {"a": {"w": 1, "h": 2.5}}})"},
        {R"({"images": {"a": {"w": 1, "h": 9999999999}}})"},
        {R"({"images": {"a": 3}})"},
    };
    for (const Case& c : broken) {
        WriteManifest(c.json);
        HeadlessAssetPlatform platform(folder.Path());
        try {
            platform.ImageDimensions("images/a");
            // Reached only when nothing was thrown; an exception of another type leaves the try
            // block and fails the test through GoogleTest.
            ADD_FAILURE() << "read: " << c.json;
        } catch (const DamagedContentError& error) {
            EXPECT_EQ(error.Path(), "images/image_dimensions.json") << "every size of the run comes from it";
        }
        // The same platform object is asked again after the file is repaired, which shows that a
        // failed read is not remembered as an empty or broken manifest.
        WriteManifest(R"({"images": {"a": {"w": 1, "h": 2}}})");
        EXPECT_TRUE(platform.ImageDimensions("images/a").found) << c.json;
    }
}

// Something exists at the manifest's path but cannot be read as a file, so it counts as damaged
// content and not as the harmless case of no manifest.
TEST_F(HeadlessAssetPlatformTest, AFolderInPlaceOfTheManifestIsNoMissingManifest) {
    std::filesystem::create_directories(folder.Path() / "images" / "image_dimensions.json");
    HeadlessAssetPlatform platform(folder.Path());
    EXPECT_THROW(platform.ImageDimensions("images/a"), DamagedContentError);
}

TEST_F(HeadlessAssetPlatformTest, ALaterDuplicateReplacesAnEarlierOne) {
    WriteManifest(R"({"images": {"a": {"w": 1, "h": 1}, "a": {"w": 7, "h": 8}}})");
    HeadlessAssetPlatform platform(folder.Path());
    EXPECT_EQ(platform.ImageDimensions("images/a").width, 7);
}

TEST_F(HeadlessAssetPlatformTest, ItDecodesNothingAndGivesHeadlessFonts) {
    HeadlessAssetPlatform platform(folder.Path());
    EXPECT_EQ(platform.Load("images/a"), nullptr);
    EXPECT_EQ(platform.TintedRegion(nullptr, 0, 0, 4, 4, 1, 1, 1), nullptr);
    platform.PrepareImage("images/a");
    // Ready does not mean decoded here: the image has no file in the folder, and the peak of
    // prepared bytes stays 0. Code that waits for images can therefore go on.
    EXPECT_TRUE(platform.IsImageReady("images/a"));
    EXPECT_EQ(platform.TakePeakPreparedPixelBytes(), 0);
    auto* font = platform.Font("font_big");
    ASSERT_NE(font, nullptr);
    // Asking twice for the same name gives two different objects, so callers cannot compare font
    // pointers to see whether the fonts match.
    EXPECT_NE(platform.Font("font_big"), font);
    EXPECT_EQ(font->FontHeight(), 10);
    // Three characters give 18, which is 6 for each, and empty text has no width.
    EXPECT_EQ(font->StringWidth(U"abc"), 18);
    EXPECT_EQ(font->StringWidth(U""), 0);
}
