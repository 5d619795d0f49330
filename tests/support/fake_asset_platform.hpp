#pragma once

// An asset platform for tests with in-memory images: known sizes, handles that stand for pixels,
// and atlas data (quads, offsets, trimmed and untrimmed sizes) applied to a texture the way the
// resource manager applies an atlas.
//
//   FakeAssetPlatform assets;              // installed while it lives
//   assets.AddImage("images/obj_star", 512, 256, {{{0, 0, 64, 64}}, {{64, 0, 64, 64}, {3, 2}}});
//   std::unique_ptr<Texture2D> star = assets.LoadTexture("images/obj_star");

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/headless_font.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vinesnap::Testing {

// A texture handle standing for the pixels of one image (or of a tinted region).
class FakeTextureHandle final : public Framework::Platform::ITextureHandle {
public:
    FakeTextureHandle(std::string imagePath, int w, int h) : path(std::move(imagePath)), width(w), height(h) {}
    std::string path;
    int width;
    int height;
};

// One atlas frame: its pixel rectangle, its offset inside the untrimmed frame and its untrimmed size.
struct FakeQuad {
    FakeQuad() = default;
    FakeQuad(Framework::Core::Rectangle frame, Framework::Core::Vector trimOffset = {},
             std::optional<Framework::Core::Vector> untrimmedSize = {})
        : rect(frame), offset(trimOffset), preCutSize(untrimmedSize) {}

    Framework::Core::Rectangle rect;
    Framework::Core::Vector offset;
    std::optional<Framework::Core::Vector> preCutSize;
};

// The arguments of one TintedRegion call.
struct FakeTintedRegionCall {
    const Framework::Platform::ITextureHandle* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    float red = 0, green = 0, blue = 0;
};

class FakeAssetPlatform : public Framework::Platform::IAssetPlatform {
public:
    // Installs itself as the asset platform; the previous one comes back on destruction.
    FakeAssetPlatform();
    ~FakeAssetPlatform() override;
    FakeAssetPlatform(const FakeAssetPlatform&) = delete;
    FakeAssetPlatform& operator=(const FakeAssetPlatform&) = delete;

    // A known image with pixels. `quads` is its atlas (none for a plain image); `preCutSize` the
    // atlas's untrimmed size of the whole image.
    void AddImage(std::string path, int width, int height, std::vector<FakeQuad> quads = {},
                  std::optional<Framework::Core::Vector> preCutSize = {});
    // A texture made by Texture2D::InitWithPath with the image's atlas applied; none for an
    // unknown image.
    std::unique_ptr<Framework::Visual::Texture2D> LoadTexture(const std::string& path);
    // Applies an atlas to a texture the way the resource manager does.
    static void ApplyAtlas(Framework::Visual::Texture2D& texture, const std::vector<FakeQuad>& quads,
                           std::optional<Framework::Core::Vector> preCutSize);

    Framework::Platform::ITextureHandle* Load(std::string_view path) override;
    Framework::Platform::ImageDimensionsResult ImageDimensions(std::string_view path) override;
    std::unique_ptr<Framework::Platform::ITextureHandle>
    TintedRegion(const Framework::Platform::ITextureHandle* texture, int x, int y, int width, int height, float red,
                 float green, float blue) override;
    void PrepareImage(std::string_view path) override { prepared.emplace_back(path); }
    // False only for a held decode (HoldDecode) until FinishDecode.
    bool IsImageReady(std::string_view path) override { return !heldDecodes.contains(path); }
    void DiscardPreparedImage(std::string_view path) override { discarded.emplace_back(path); }
    void FreeImage(std::string_view path) override;
    std::int64_t TakePeakPreparedPixelBytes() override { return 0; }
    Framework::Visual::FontGeneric* Font(std::string_view name) override;
    void ClearFontCache() override { fonts_.clear(); }

    // Whether the image's handle is loaded now.
    bool IsLoaded(const std::string& path) const { return loaded_.contains(path); }

    // A slow background decode: the image is not ready until FinishDecode.
    void HoldDecode(const std::string& path) { heldDecodes.insert(path); }
    void FinishDecode(const std::string& path) { heldDecodes.erase(path); }
    // Called with the path of every Load (a test can advance a clock here to make uploads slow).
    std::function<void(std::string_view)> onLoad;
    std::set<std::string, std::less<>> heldDecodes;

    std::vector<std::string> prepared;
    std::vector<std::string> discarded;
    std::vector<std::string> freed;
    std::vector<FakeTintedRegionCall> tintedRegions;
    int loads = 0;

private:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<FakeQuad> quads;
        std::optional<Framework::Core::Vector> preCutSize;
    };

    Framework::Platform::IAssetPlatform* previous_ = nullptr;
    std::map<std::string, Image, std::less<>> images_;
    std::map<std::string, std::unique_ptr<FakeTextureHandle>, std::less<>> loaded_;
    std::vector<std::unique_ptr<Framework::Platform::HeadlessFont>> fonts_;
};

} // namespace Vinesnap::Testing
