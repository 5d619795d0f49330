#pragma once

#include <atomic>
#include <filesystem>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // their path takes instead of decoding the file again. A texture that lived on the device is
    // given back by its next Load at once, its image to follow: decoded in the background and
    // uploaded by ContinueRestoring in the order Load gave them out, or at once when something
    // asks for the image first (so the next frame waits only for what it draws).
    void DiscardDeviceResources();
    // After a device loss: discards again and uploads to the new device from now on.
    void SetGpuContext(Device* gpu);
    void Dispose();

    // Fills restoring textures for about budgetMs without waiting for a decode; true when none is
    // left. The host calls it once a frame.
    bool ContinueRestoring(double budgetMs);
    // Lets go of the images of paths freed since the last call and not loaded again: until then a
    // Load of such a path takes its image back instead of decoding the file. The host calls it
    // at the end of every pass of its loop.
    void ReleaseFreedImages();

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
    // Writes the rows of pixels from rows on into image for about budgetMs, counting them in rows;
    // false when the device refuses them.
    static bool WriteBands(Image& image, const DecodedImage& pixels, int& rows, double budgetMs);

    // The texture of a path lost with its device, its pixels to follow.
    CanvasTexture* Restore(const std::string& path);
    // Gives the restoring texture of path all its pixels now, waiting for or doing its decode.
    void FinishRestoring(const std::string& path);
    // The image of restored pixels, in one piece.
    std::unique_ptr<Image> MakeRestoredImage(std::unique_ptr<DecodedImage> pixels) const;
    // Starts the decodes of the first few restoring textures.
    void PrepareRestoreWindow();
    void DiscardRestoring();

    // Starts or continues the upload of the prepared image of path; true when it is up (or there
    // is nothing of it to upload), false while it decodes or has rows left.
    bool AdvanceUpload(const std::string& path, double budgetMs);

    // Prepared images whose upload has begun, by path, until Load takes them.
    std::map<std::string, PendingUpload, std::less<>> uploads_;
    // Paths prepared on a GPU device in the order they were asked for, until loaded or discarded:
    // the order in which images decoded ahead of their turn are uploaded.
    std::vector<std::string> uploadOrder_;
    // Images of paths freed since the host's last ReleaseFreedImages, by path.
    std::map<std::string, std::unique_ptr<Image>, std::less<>> freedImages_;
    // Raster images of textures lost with their device, by path, until loaded again or freed.
    std::map<std::string, std::unique_ptr<Image>, std::less<>> keptPixels_;
    // Paths whose texture lived on a lost device, until loaded again or freed.
    std::set<std::string, std::less<>> lostPaths_;
    // Textures given out by Load whose pixels are still on their way, in that order.
    struct Restoring {
        std::string path;
        CanvasTexture* texture = nullptr;
        std::unique_ptr<DecodedImage> pixels; // taken from the decode queue, until uploaded
        std::unique_ptr<Image> image;         // being uploaded in bands
        int rows = 0;                         // uploaded so far
    };
    std::deque<Restoring> restoring_;
    // Whether decoded pixels become the textures (no GPU device): read by the decodes on the pool,
    // so declared before the queue that runs them.
    std::atomic<bool> pixelsStayInMemory_;
    std::unique_ptr<CanvasImageDecodeQueue> decodeQueue_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Rendering::Canvas
