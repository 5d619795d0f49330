#pragma once

#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/headless_font.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vinesnap::Framework::Platform {

// The asset platform of headless runs: it decodes nothing and knows image sizes only from the
// manifest "images/image_dimensions.json" below the content folder, so that levels and menus can
// be built and run without graphics. Textures get sizes and quads but no pixels.
class HeadlessAssetPlatform final : public IAssetPlatform {
public:
    using SizeTable = std::map<std::string, std::pair<int, int>, std::less<>>;

    // The manifest of the game's content folder.
    HeadlessAssetPlatform();
    explicit HeadlessAssetPlatform(std::filesystem::path contentRoot);

    // Loads the manifest on first use. "\" separators become "/" and a leading "images/" (exact
    // case) is removed before the lookup. Throws when the manifest exists but is malformed; the
    // next call then tries again.
    ImageDimensionsResult ImageDimensions(std::string_view path) override;
    ITextureHandle* Load(std::string_view) override { return nullptr; }
    std::unique_ptr<ITextureHandle> TintedRegion(const ITextureHandle*, int, int, int, int, float, float,
                                                 float) override {
        return nullptr;
    }
    void PrepareImage(std::string_view) override {}
    bool IsImageReady(std::string_view) override { return true; }
    void DiscardPreparedImage(std::string_view) override {}
    void FreeImage(std::string_view) override {}
    std::int64_t TakePeakPreparedPixelBytes() override { return 0; }
    // A new headless font whatever the name; the platform keeps every font it made.
    Visual::FontGeneric* Font(std::string_view name) override;
    void ClearFontCache() override {}

    // The manifest below the content folder.
    static constexpr std::string_view ManifestPath = "images/image_dimensions.json";

    // Reads the manifest into a new table: empty when the file does not exist. Throws
    // Core::DamagedContentError naming the manifest when it is no file, is not JSON, "images" is
    // missing or not an object, or an entry lacks integer "w" and "h"; a later duplicate key
    // replaces an earlier one.
    SizeTable LoadManifest() const;

private:
    SizeTable ReadManifest() const;

    std::filesystem::path contentRoot_;
    std::optional<SizeTable> sizes_;
    std::vector<std::unique_ptr<HeadlessFont>> fonts_;
};

} // namespace Vinesnap::Framework::Platform
