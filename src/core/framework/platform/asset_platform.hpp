#pragma once

#include "core/framework/platform/texture_handle.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class FontGeneric;
}

namespace Vinesnap::Framework::Platform {

// What the asset platform knows of an image: whether it exists and its size in pixels.
struct ImageDimensionsResult {
    bool found = false;
    int width = 0;
    int height = 0;
};

// Images and fonts as the platform decodes them. Image paths are content-relative without an
// extension ("images/" + name, or "images/backgrounds/" + name); the platform adds ".png".
//
// The bootstrap installs one implementation for the whole run (Install); the installer keeps it
// alive and uninstalls it before destroying it.
class IAssetPlatform {
public:
    virtual ~IAssetPlatform() = default;

    // The texture of the image, owned by the platform until FreeImage; the same handle again for a
    // path already loaded. None when the image file does not exist (the platform logs it). Throws
    // for a file that cannot be decoded or uploaded. A finished background decode of the same
    // path is used instead of decoding again.
    virtual ITextureHandle* Load(std::string_view path) = 0;
    virtual ImageDimensionsResult ImageDimensions(std::string_view path) = 0;
    // A new texture holding that pixel region of the texture with every pixel tinted by
    // PremultipliedTint (tint components 0..1), or none when the region cannot be read.
    virtual std::unique_ptr<ITextureHandle> TintedRegion(const ITextureHandle* texture, int x, int y, int width,
                                                         int height, float red, float green, float blue) = 0;
    // Starts decoding in the background unless the image is loaded or already being decoded.
    virtual void PrepareImage(std::string_view path) = 0;
    // True when the image is loaded, or its background decode has finished (also when it failed),
    // or no decode was requested. Safe against the platform's decode threads.
    virtual bool IsImageReady(std::string_view path) = 0;
    virtual void DiscardPreparedImage(std::string_view path) = 0;
    // Abandons a background decode and releases the loaded texture of the path.
    virtual void FreeImage(std::string_view path) = 0;
    // The largest number of decoded pixel bytes waiting for upload since the previous call; the
    // call resets the peak to the current amount. Safe against the decode threads.
    virtual std::int64_t TakePeakPreparedPixelBytes() = 0;
    // The font of a font resource name in the current language, owned by the platform until
    // ClearFontCache.
    virtual Visual::FontGeneric* Font(std::string_view name) = 0;
    // Releases every font made so far; callers drop the fonts they hold first.
    virtual void ClearFontCache() = 0;

    // The platform in use; none until the bootstrap installs one.
    static IAssetPlatform* Installed() { return installed_; }
    static void Install(IAssetPlatform* platform) { installed_ = platform; }

private:
    static inline IAssetPlatform* installed_ = nullptr;
};

} // namespace Vinesnap::Framework::Platform
