#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "canvas/canvas_image_decode_queue.hpp"
#include "canvas/canvas_texture.hpp"
#include "core/framework/platform/asset_platform.hpp"

namespace Vinesnap::Framework::Platform {
class IContentStore;
}

namespace Vinesnap::Rendering::Canvas {

class CanvasResourceRegistry;
class Device;

// The desktop's images and fonts: content-relative image paths become textures (PNG files
// decoded and uploaded to the GPU device, or kept in memory without one), cached by path; tinted
// copies of regions; fonts by resource name; and background decoding of upcoming images.
// Main thread only, except what the decode queue does on its threads.
class CanvasAssetPlatform final : public Framework::Platform::IAssetPlatform {
public:
    // gpu: where textures are uploaded, none for the software device. registry may be none.
    CanvasAssetPlatform(const Framework::Platform::IContentStore& contentStore, Device* gpu,
                        CanvasResourceRegistry* registry);
    ~CanvasAssetPlatform() override;

    // The content folder for a program folder: inside an application bundle's "Contents" the
    // "Resources/content" folder, otherwise "content" beside the program.
    static std::filesystem::path ResolveContentRoot(const std::filesystem::path& baseFolder);

    Framework::Platform::ITextureHandle* Load(std::string_view path) override;
    Framework::Platform::ImageDimensionsResult ImageDimensions(std::string_view path) override;
    std::unique_ptr<Framework::Platform::ITextureHandle>
    TintedRegion(const Framework::Platform::ITextureHandle* texture, int x, int y, int width, int height, float red,
                 float green, float blue) override;
    void PrepareImage(std::string_view path) override;
    bool IsImageReady(std::string_view path) override;
    void DiscardPreparedImage(std::string_view path) override;
    void FreeImage(std::string_view path) override;
    std::int64_t TakePeakPreparedPixelBytes() override;
    Framework::Visual::FontGeneric* Font(std::string_view name) override;
    void ClearFontCache() override;

    // Device loss: every cached texture and glyph atlas goes; prepared decodes stay, and so do the
    // pixels of textures that lived in memory (the software device's), which the next Load of
    // their path takes instead of decoding the file again.
    void DiscardDeviceResources();
    // After a device loss: discards again and uploads to the new device from now on.
    void SetGpuContext(Device* gpu);
    void Dispose();

    // Processors minus one, at least 1 and at most 2.
    static int DecodeSlotCount(unsigned processors);

private:
    void ThrowIfDisposed() const;
    // Wraps the image in a texture of the current generation and caches it under the path.
    CanvasTexture* Cache(const std::string& path, std::unique_ptr<Image> image);

    const Framework::Platform::IContentStore& contentStore_;
    Device* gpu_;
    CanvasResourceRegistry* registry_;
    std::map<std::string, std::unique_ptr<CanvasTexture>, std::less<>> textures_;
    // A decoded image going up to the GPU device a band of rows at a time.
    struct PendingUpload {
        std::unique_ptr<DecodedImage> pixels;
        std::unique_ptr<Image> image; // none once the device refused it
        int rows = 0;                 // uploaded so far
    };
    // Uploads bands for about budgetMs; true when the image is up (or the device refused it).
    static bool ContinueUpload(PendingUpload& upload, double budgetMs);

    // Prepared images whose upload has begun, by path, until Load takes them.
    std::map<std::string, PendingUpload, std::less<>> uploads_;
    // Raster images of textures lost with their device, by path, until loaded again or freed.
    std::map<std::string, std::unique_ptr<Image>, std::less<>> keptPixels_;
    std::unique_ptr<CanvasImageDecodeQueue> decodeQueue_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Rendering::Canvas
