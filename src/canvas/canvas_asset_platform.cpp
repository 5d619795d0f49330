/*
 * Turns PNG files of the content tree into textures, one for each path, with pixels in memory or
 * on a GPU device. PrepareImage starts a decode ahead of time, IsImageReady carries decoded pixels
 * up to the device in slices, and Load takes over whatever stage the image has reached or reads
 * the file itself. FreeImage removes a texture but holds its image until ReleaseFreedImages. When
 * the device changes, pixels in memory are kept, and paths whose images are lost come back as
 * textures filled later, by ContinueRestoring or when their pixels are wanted.
 */
#include "canvas/canvas_asset_platform.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <limits>
#include <stdexcept>
#include <thread>

#include "canvas/canvas_errors.hpp"
#include "canvas/canvas_font_cache.hpp"
#include "canvas/canvas_resource_registry.hpp"
#include "canvas/canvas_text_renderer.hpp"
#include "canvas/codec/zero_pages.hpp"
#include "canvas/content_file.hpp"
#include "canvas/cpu/raster_image.hpp"
#include "canvas/device.hpp"
#include "core/common/resources.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/platform/content_store.hpp"
#include "core/framework/platform/premultiplied_tint.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

using Framework::Diagnostics::Log;
using Framework::Diagnostics::LogLevel;
using Framework::Diagnostics::LogMessage;

struct CanvasAssetPlatformLog {
    static constexpr LogMessage<std::string_view> TextureMissing{"TextureMissing", 263524396, LogLevel::Warning,
                                                                 "Texture '{Path}' is not in the content tree."};
    static constexpr LogMessage<std::string_view> RestoreFailed{
        "RestoreFailed", 263524397, LogLevel::Warning,
        "Could not load the image '{Path}' again after the graphics device was lost; it draws nothing"};
};

constexpr const char* kCategory = "Content.Resources";

// A prepared image goes up to a GPU device in bands of about this size, for at most
// kUploadSliceMs each time its readiness is asked: a large atlas spreads over a few loading slices
// instead of stalling one. The loading slice itself is 8 ms; the rest of it loads what is ready.
constexpr std::size_t kUploadBandBytes = std::size_t{1} << 20;
constexpr double kUploadSliceMs = 7.0;

// Restoring textures whose decodes run ahead of their upload: the resource manager's decode
// window, so that at most this many decoded images wait in memory.
constexpr std::size_t kRestoreWindow = 4;

} // namespace

// Leaves one processor for the rest of the game and stays between 1 and 2: 2 processors give 1
// slot, 8 give 2. An unknown count arrives as 0, becomes -1 after the subtraction and is raised to
// 1.
int CanvasAssetPlatform::DecodeSlotCount(unsigned processors) {
    return std::clamp(static_cast<int>(processors) - 1, 1, 2);
}

// A null gpu means that textures keep their pixels in memory. The registry may be null too, and
// textures then carry generation 0.
CanvasAssetPlatform::CanvasAssetPlatform(const Framework::Platform::IContentStore& contentStore, Device* gpu,
                                         CanvasResourceRegistry* registry)
    : contentStore_(contentStore), gpu_(gpu), registry_(registry), pixelsStayInMemory_(gpu == nullptr) {
    // The decode job runs on pool threads and captures these two pointers rather than this, so it
    // can reach nothing else of the platform. The store and the flag must outlive the queue's
    // jobs.
    const Framework::Platform::IContentStore* store = &contentStore_;
    const std::atomic<bool>* inMemory = &pixelsStayInMemory_;
    decodeQueue_ = std::make_unique<CanvasImageDecodeQueue>(
        [store, inMemory](const std::string& path) {
            auto decoded = std::make_unique<DecodedImage>(
                CanvasImageDecodeQueue::DecodeRaster(ReadContentFile(*store, path + ".png")));
            // Here on the pool, not in Load: these pixels become the texture, and its transparent
            // pages need no memory. Pixels bound for a GPU device go once uploaded.
            if (inMemory->load(std::memory_order_relaxed)) {
                ReleaseZeroPages(decoded->pixels);
            }
            return decoded;
        },
        DecodeSlotCount(std::thread::hardware_concurrency()));
}

CanvasAssetPlatform::~CanvasAssetPlatform() {
    Dispose();
}

// Walks up from the base folder in search of an app bundle. "/Apps/Game.app/Contents/MacOS" gives
// "/Apps/Game.app/Contents/Resources/content", while "/opt/game/" has no bundle above it and gives
// "/opt/game/content". The case of ".app" does not matter, but that of "Contents" does.
std::filesystem::path CanvasAssetPlatform::ResolveContentRoot(const std::filesystem::path& baseFolder) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(baseFolder, error);
    // Without an absolute form the folder is used as it was given, so a relative path can come
    // out.
    if (error) {
        full = baseFolder;
    }
    full = full.lexically_normal();
    if (!full.empty() && full.filename().empty()) {
        full = full.parent_path(); // a trailing separator
    }
    for (std::filesystem::path folder = full; !folder.empty(); folder = folder.parent_path()) {
        if (folder.filename() == "Contents" &&
            Framework::Helpers::ToLowerAscii(folder.parent_path().filename().string()).ends_with(".app")) {
            return folder / "Resources" / "content";
        }
        // The parent of a root folder is the root itself, so without this check the loop would
        // never end.
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return full / "content";
}

void CanvasAssetPlatform::ThrowIfDisposed() const {
    if (disposed_) {
        throw ObjectDisposedError("CanvasAssetPlatform");
    }
}

// Tries the sources from cheapest to dearest: the cached texture, an image freed in this frame,
// pixels kept over a device change, a path to restore, an upload under way, a prepared decode, and
// last the file. Each source gives up its entry before the result is cached, so that an image has
// one owner. A missing file gives null; a damaged one or a refused upload throws. The platform
// owns the returned handle, which lasts until FreeImage, a device change or Dispose.
Framework::Platform::ITextureHandle* CanvasAssetPlatform::Load(std::string_view path) {
    ThrowIfDisposed();
    const std::string key(path);
    if (auto it = textures_.find(key); it != textures_.end()) {
        return it->second.get();
    }
    if (auto freed = freedImages_.find(key); freed != freedImages_.end()) {
        std::unique_ptr<Image> image = std::move(freed->second);
        freedImages_.erase(freed);
        DiscardPreparedImage(key); // its pixels are here already
        return Cache(key, std::move(image));
    }
    std::unique_ptr<Image> image;
    // DiscardDeviceResources puts nothing but RasterImage objects into keptPixels_, which is what
    // makes the static_cast below valid. Without a device the pixels go straight back into a
    // texture.
    if (auto kept = keptPixels_.find(key); kept != keptPixels_.end()) {
        image = std::move(kept->second);
        keptPixels_.erase(kept);
        if (gpu_ != nullptr) {
            const auto& raster = static_cast<const RasterImage&>(*image);
            // The raster reference points into the image being replaced. That works because the
            // old image is destroyed by the assignment, after MakeImage has returned.
            image = gpu_->MakeImage(raster.Width(), raster.Height(), raster.Format(), raster.Pixels(),
                                    raster.RowBytes());
            if (!image) {
                throw Framework::Core::InvalidOperationError("Could not upload PNG '" + key + "'.");
            }
        }
        return Cache(key, std::move(image));
    }
    // The path leaves the set first, so if the file turns out to be missing, the next Load takes
    // the ordinary way and does not try to restore it again.
    if (auto lost = lostPaths_.find(key); lost != lostPaths_.end()) {
        lostPaths_.erase(lost);
        return Restore(key);
    }
    if (auto pending = uploads_.find(key); pending != uploads_.end()) {
        PendingUpload upload = std::move(pending->second);
        uploads_.erase(pending);
        // The caller needs the whole image now, so the rows still missing go up without a time
        // limit. A failed write shows as an upload without an image.
        ContinueUpload(upload, std::numeric_limits<double>::infinity());
        if (!upload.image) {
            throw Framework::Core::InvalidOperationError("Could not upload PNG '" + key + "'.");
        }
        return Cache(key, std::move(upload.image));
    }
    // Null covers both an image that was never prepared and a decode that failed. Reading the file
    // again here is what tells a missing file from a damaged one and gives the error its text.
    std::unique_ptr<DecodedImage> decoded = decodeQueue_->Take(key);
    if (!decoded) {
        std::vector<std::uint8_t> bytes;
        // Only a missing file is turned into null here; any other exception of the read goes on to
        // the caller.
        try {
            bytes = ReadContentFile(contentStore_, key + ".png");
        } catch (const ContentFileMissing& missing) {
            Log::For(kCategory).Write(CanvasAssetPlatformLog::TextureMissing, missing, std::string_view(key));
            return nullptr;
        }
        decoded = std::make_unique<DecodedImage>();
        std::string error;
        if (!PngCodec::Decode(bytes, *decoded, error)) {
            throw Framework::Core::InvalidDataError("Could not decode PNG '" + key + "': " + error + ".");
        }
        // The decode job does this on the pool for prepared images; pixels decoded here have not
        // been through it.
        if (gpu_ == nullptr) {
            ReleaseZeroPages(decoded->pixels);
        }
    }
    if (gpu_ != nullptr) {
        image = gpu_->MakeImage(decoded->width, decoded->height, PixelFormat::Rgba8Premul, decoded->pixels.data(),
                                static_cast<std::size_t>(decoded->width) * 4);
    } else {
        // The pixels move into the image, so decoded->pixels must not be used after this.
        image =
            RasterImage::Adopt(decoded->width, decoded->height, PixelFormat::Rgba8Premul, std::move(decoded->pixels));
    }
    if (!image) {
        throw Framework::Core::InvalidOperationError("Could not upload PNG '" + key + "'.");
    }
    return Cache(key, std::move(image));
}

// Hands out an empty texture at once, so that many lost images do not have to be decoded before
// the next frame. The pending fill finishes this one when its pixels are wanted before
// ContinueRestoring gets to it.
CanvasTexture* CanvasAssetPlatform::Restore(const std::string& path) {
    // Only whether the file is there is known now, as Load must say; a damaged file shows when
    // its pixels are wanted.
    const std::optional<std::filesystem::path> file = contentStore_.Resolve(path + ".png");
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(*file, error)) {
        Log::For(kCategory).Write(CanvasAssetPlatformLog::TextureMissing, ContentFileMissing(path + ".png"),
                                  std::string_view(path));
        return nullptr;
    }
    CanvasTexture* texture = Cache(path, nullptr);
    texture->SetPendingFill([this, path] { FinishRestoring(path); });
    // The entry holds a plain pointer to a texture that textures_ owns. It must therefore leave
    // restoring_ before the texture is destroyed.
    restoring_.push_back(Restoring{path, texture, nullptr, nullptr, 0});
    PrepareRestoreWindow();
    return texture;
}

// Keeps the first four entries of restoring_ decoding. An entry that already has its pixels still
// takes up a place, since those pixels occupy memory until they are uploaded: with two decoded
// entries in front, only the two behind them are asked for.
void CanvasAssetPlatform::PrepareRestoreWindow() {
    std::size_t prepared = 0;
    for (auto it = restoring_.begin(); it != restoring_.end() && prepared < kRestoreWindow; ++it, ++prepared) {
        if (!it->pixels) {
            decodeQueue_->Prepare(it->path); // nothing when it is pending already
        }
    }
}

std::unique_ptr<Image> CanvasAssetPlatform::MakeRestoredImage(std::unique_ptr<DecodedImage> pixels) const {
    if (gpu_ == nullptr) {
        return RasterImage::Adopt(pixels->width, pixels->height, PixelFormat::Rgba8Premul, std::move(pixels->pixels));
    }
    return gpu_->MakeImage(pixels->width, pixels->height, PixelFormat::Rgba8Premul, pixels->pixels.data(),
                           static_cast<std::size_t>(pixels->width) * 4);
}

void CanvasAssetPlatform::FinishRestoring(const std::string& path) {
    auto entry = std::find_if(restoring_.begin(), restoring_.end(),
                              [&path](const Restoring& restoring) { return restoring.path == path; });
    // The entry may be gone already, because the image was finished, freed or discarded in the
    // meantime; there is nothing left to fill then.
    if (entry == restoring_.end()) {
        return;
    }
    Restoring restoring = std::move(*entry);
    restoring_.erase(entry);
    restoring.texture->SetPendingFill(nullptr);
    if (!restoring.pixels) {
        restoring.pixels = decodeQueue_->Take(path);
    }
    // This text stands when there are pixels but no image comes of them. A failed read or decode
    // puts its own reason in its place.
    std::string error = "the device refused its pixels";
    if (!restoring.pixels) {
        try {
            const std::vector<std::uint8_t> bytes = ReadContentFile(contentStore_, path + ".png");
            auto decoded = std::make_unique<DecodedImage>();
            if (PngCodec::Decode(bytes, *decoded, error)) {
                restoring.pixels = std::move(decoded);
            }
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    std::unique_ptr<Image> image;
    // An upload begun by ContinueRestoring goes on from the row it had reached. Such an image is
    // only created once the pixels are there, so they can be used here without a check.
    if (restoring.image) {
        if (WriteBands(*restoring.image, *restoring.pixels, restoring.rows, std::numeric_limits<double>::infinity())) {
            image = std::move(restoring.image);
        }
    } else if (restoring.pixels) {
        image = MakeRestoredImage(std::move(restoring.pixels));
    }
    // A failure is logged and not thrown, because it can come up long after Load has returned the
    // texture. The texture then stays without an image.
    if (!image) {
        Log::For(kCategory).Write(CanvasAssetPlatformLog::RestoreFailed,
                                  Framework::Core::InvalidDataError("Could not load PNG '" + path + "': " + error + "."),
                                  std::string_view(path));
    } else {
        restoring.texture->Adopt(std::move(image));
    }
    // One entry has left the list, so the next one moves into the decode window.
    PrepareRestoreWindow();
}

// Works through restoring_ from the front for about budgetMs and returns true once nothing is left
// to restore. It stops at the first image that is still being decoded, even if later ones are
// ready, so images are filled in the order in which they were asked for.
bool CanvasAssetPlatform::ContinueRestoring(double budgetMs) {
    const auto start = std::chrono::steady_clock::now();
    const auto spent = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    while (!restoring_.empty() && spent() < budgetMs) {
        Restoring& front = restoring_.front();
        if (!front.pixels) {
            if (!decodeQueue_->IsReady(front.path)) {
                break; // never waits: the next frame comes back for it
            }
            front.pixels = decodeQueue_->Take(front.path);
            if (!front.pixels) {
                FinishRestoring(front.path); // a failed decode: the file is read again there, as Load does
                continue;
            }
        }
        if (gpu_ == nullptr) {
            FinishRestoring(front.path); // pixels in memory are taken as they are
            continue;
        }
        // An image made without pixels is only reserved on the device; its rows follow in bands,
        // spread over as many calls as they need.
        if (!front.image) {
            front.image = gpu_->MakeImage(front.pixels->width, front.pixels->height, PixelFormat::Rgba8Premul,
                                          nullptr, 0);
        }
        // The budget left can be zero or less by now. WriteBands still writes one band in that
        // case, so each call that gets here makes progress.
        if (!front.image || !WriteBands(*front.image, *front.pixels, front.rows, budgetMs - spent())) {
            front.image.reset();
            FinishRestoring(front.path); // one more try in one piece, else it is logged
            continue;
        }
        // With rows missing, the budget has run out: the loop ends and the entry keeps its image
        // and row count for the next call.
        if (front.rows >= front.pixels->height) {
            front.texture->SetPendingFill(nullptr);
            front.texture->Adopt(std::move(front.image));
            restoring_.pop_front();
            PrepareRestoreWindow();
        }
    }
    return restoring_.empty();
}

// The fills call back into this platform and the entries point at textures, so this has to run
// while the textures still exist, before textures_ is cleared.
void CanvasAssetPlatform::DiscardRestoring() {
    for (Restoring& restoring : restoring_) {
        decodeQueue_->Discard(restoring.path);
        restoring.texture->SetPendingFill(nullptr);
    }
    restoring_.clear();
}

// Expects a path that is not in textures_: emplace leaves an existing entry alone and would drop
// the new image. The path also leaves uploadOrder_, as a loaded image needs no upload ahead of
// time. The image may be null for a texture that is filled later.
CanvasTexture* CanvasAssetPlatform::Cache(const std::string& path, std::unique_ptr<Image> image) {
    std::erase(uploadOrder_, path);
    const std::int32_t generation = registry_ != nullptr ? registry_->TrackDurable(path) : 0;
    auto texture = std::make_unique<CanvasTexture>(std::move(image), generation);
    return textures_.emplace(path, std::move(texture)).first->second.get();
}

// Loads the image if it is not loaded yet, so asking for a size can cost a full decode, and the
// texture stays cached afterwards. A missing file or a texture without an image gives false and
// zero sizes.
Framework::Platform::ImageDimensionsResult CanvasAssetPlatform::ImageDimensions(std::string_view path) {
    auto* texture = dynamic_cast<CanvasTexture*>(Load(path));
    const Image* image = texture != nullptr ? texture->GetImage() : nullptr;
    if (image == nullptr) {
        return {false, 0, 0};
    }
    return {true, image->Width(), image->Height()};
}

// Copies a rectangle of the texture, tints the copy and returns it as a texture of its own, which
// the caller owns and textures_ does not know. A handle of another kind, a format other than
// Rgba8Premul or a rectangle that is empty or reaches outside the image gives null; a refused
// upload throws.
std::unique_ptr<Framework::Platform::ITextureHandle>
CanvasAssetPlatform::TintedRegion(const Framework::Platform::ITextureHandle* handle, int x, int y, int width,
                                  int height, float red, float green, float blue) {
    ThrowIfDisposed();
    const auto* texture = dynamic_cast<const CanvasTexture*>(handle);
    const Image* source = texture != nullptr ? texture->GetImage() : nullptr;
    // The sums are made in 64 bits because x + width can pass the range of int: x = 2147483647
    // with width 1 would overflow and might slip through the check.
    if (source == nullptr || source->Format() != PixelFormat::Rgba8Premul || width <= 0 || height <= 0 || x < 0 ||
        y < 0 || std::int64_t{x} + width > source->Width() || std::int64_t{y} + height > source->Height()) {
        return nullptr; // checked before anything is allocated
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    if (!source->ReadPixels(IRect{x, y, x + width, y + height}, pixels.data(), static_cast<std::size_t>(width) * 4)) {
        return nullptr;
    }
    Framework::Platform::PremultipliedTint::Apply(pixels, {red, green, blue});
    if (gpu_ != nullptr) {
        auto image = gpu_->MakeImage(width, height, PixelFormat::Rgba8Premul, pixels.data(),
                                     static_cast<std::size_t>(width) * 4);
        if (!image) {
            throw Framework::Core::InvalidOperationError("Could not upload a tinted region.");
        }
        return std::make_unique<CanvasTexture>(std::move(image),
                                               registry_ != nullptr ? registry_->TrackTransient() : 0);
    }
    return std::make_unique<CanvasTexture>(
        RasterImage::Adopt(width, height, PixelFormat::Rgba8Premul, std::move(pixels)), 0);
}

// Only starts the decode; the upload happens in IsImageReady or Load. Asking again for a path that
// is loaded, kept or being uploaded does nothing.
void CanvasAssetPlatform::PrepareImage(std::string_view path) {
    ThrowIfDisposed();
    if (textures_.find(path) != textures_.end() || keptPixels_.find(path) != keptPixels_.end() ||
        uploads_.find(path) != uploads_.end()) {
        return;
    }
    const std::string key(path);
    decodeQueue_->Prepare(key);
    // uploadOrder_ records the order of preparation, which IsImageReady follows when it has time
    // left. A path stands in it once, and without a device it is not used.
    if (gpu_ != nullptr && std::find(uploadOrder_.begin(), uploadOrder_.end(), key) == uploadOrder_.end()) {
        uploadOrder_.push_back(key);
    }
}

// On a device this call does the uploading itself, so the loader has to keep asking until it gets
// true. True does not promise a good image: a failed decode or upload also counts as ready, and
// Load then deals with it.
bool CanvasAssetPlatform::IsImageReady(std::string_view path) {
    if (textures_.find(path) != textures_.end() || keptPixels_.find(path) != keptPixels_.end() ||
        freedImages_.find(path) != freedImages_.end()) {
        return true;
    }
    const std::string key(path);
    if (gpu_ == nullptr) {
        return decodeQueue_->IsReady(key);
    }
    // On a GPU device an image is ready once it is decoded and uploaded. What is left of the
    // budget while it is not goes to the images prepared after it that are decoded already, so
    // that they are up by the time their turn comes; the loader still takes them in its order.
    const auto start = std::chrono::steady_clock::now();
    const auto left = [&start] {
        return kUploadSliceMs -
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    if (AdvanceUpload(key, kUploadSliceMs)) {
        return true;
    }
    // Only those prepared after it: what was prepared before and is still waiting is not on its way
    // to the loader (a cover the menu prepared in case it was shown).
    auto next = std::find(uploadOrder_.begin(), uploadOrder_.end(), key);
    // A path that is not in the order leaves next at the end, and no other image is advanced.
    if (next != uploadOrder_.end()) {
        ++next;
    }
    while (next != uploadOrder_.end() && left() > 0) {
        if (AdvanceUpload(*next, left()) && uploads_.find(*next) == uploads_.end()) {
            next = uploadOrder_.erase(next); // loaded, discarded or without pixels to upload
        } else {
            ++next;
        }
    }
    return false;
}

// Needs a device. Returns true when nothing more can be done ahead of Load, and false while the
// decode or the upload is unfinished.
bool CanvasAssetPlatform::AdvanceUpload(const std::string& path, double budgetMs) {
    auto pending = uploads_.find(path);
    if (pending == uploads_.end()) {
        if (!decodeQueue_->IsReady(path)) {
            return false;
        }
        std::unique_ptr<DecodedImage> decoded = decodeQueue_->Take(path); // finished: no wait
        if (!decoded) {
            return true; // nothing prepared, or a failed decode: Load reads the file itself
        }
        PendingUpload upload;
        // If the device refuses the image, the null is stored all the same: ContinueUpload then
        // reports the upload as finished, and Load throws when it finds no image.
        upload.image = gpu_->MakeImage(decoded->width, decoded->height, PixelFormat::Rgba8Premul, nullptr, 0);
        upload.pixels = std::move(decoded);
        pending = uploads_.emplace(path, std::move(upload)).first;
    }
    return ContinueUpload(pending->second, budgetMs);
}

// True means finished, not successful: a failed upload has lost its image, a good one still has
// it. The pixels are dropped in both cases, and their absence marks the upload as done for later
// calls.
bool CanvasAssetPlatform::ContinueUpload(PendingUpload& upload, double budgetMs) {
    if (!upload.pixels) {
        return true; // up already
    }
    if (upload.image && !WriteBands(*upload.image, *upload.pixels, upload.rows, budgetMs)) {
        upload.image.reset();
    }
    if (!upload.image || upload.rows >= upload.pixels->height) {
        upload.pixels.reset(); // uploaded pixels are not kept twice
        return true;
    }
    return false;
}

// Writes from row rows onwards and moves rows forward, so that a later call can go on from there.
// True only means that no write failed; the caller compares rows with the height to see whether
// the image is complete.
bool CanvasAssetPlatform::WriteBands(Image& image, const DecodedImage& pixels, int& rows, double budgetMs) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
    // A row of 2048 pixels takes 8192 bytes, which gives bands of 128 rows; an image 300 rows high
    // goes up as 128, 128 and 44. A row larger than a whole band still goes up, one at a time.
    const int band = static_cast<int>(std::max<std::size_t>(1, kUploadBandBytes / rowBytes));
    while (rows < pixels.height) {
        const int count = std::min(band, pixels.height - rows);
        if (!image.WritePixels(IRect{0, rows, pixels.width, rows + count},
                               pixels.pixels.data() + rowBytes * static_cast<std::size_t>(rows), rowBytes)) {
            return false;
        }
        rows += count;
        // The time is checked after a band and not before it, so even a budget of zero writes one
        // band and an upload cannot stand still.
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs) {
            break;
        }
    }
    return true;
}

// Drops every stage before the texture: the decode, the place in the upload order and a partly or
// fully uploaded image. A cached texture is not touched.
void CanvasAssetPlatform::DiscardPreparedImage(std::string_view path) {
    decodeQueue_->Discard(std::string(path));
    std::erase(uploadOrder_, path);
    if (auto pending = uploads_.find(path); pending != uploads_.end()) {
        uploads_.erase(pending);
    }
}

void CanvasAssetPlatform::FreeImage(std::string_view path) {
    DiscardPreparedImage(path);
    // A freed path is no longer one to restore: the next Load reads it in the ordinary way, where
    // a damaged file throws at once.
    if (auto lost = lostPaths_.find(path); lost != lostPaths_.end()) {
        lostPaths_.erase(lost);
    }
    // Goes before the texture below is destroyed, as the entry points at it.
    std::erase_if(restoring_, [path](const Restoring& restoring) { return restoring.path == path; });
    if (auto kept = keptPixels_.find(path); kept != keptPixels_.end()) {
        keptPixels_.erase(kept);
    }
    if (auto it = textures_.find(path); it != textures_.end()) {
        std::unique_ptr<CanvasTexture> texture = std::move(it->second);
        textures_.erase(it);
        // The texture goes now; its image waits for the end of the frame, in case the same pass
        // asks for the path again (the loading screen draws what the menu it replaces just freed).
        if (std::unique_ptr<Image> image = texture->Retire()) {
            freedImages_[std::string(path)] = std::move(image);
        }
    }
}

void CanvasAssetPlatform::ReleaseFreedImages() {
    // Giving a menu's worth of pixels back to the system takes tens of milliseconds: pixels in
    // memory go on a pool thread, once the draws queued from them have landed. A device's images
    // go here, on the thread of their device.
    auto inMemory = std::make_shared<std::vector<std::unique_ptr<Image>>>();
    for (auto& [path, image] : freedImages_) {
        if (auto* raster = dynamic_cast<RasterImage*>(image.get())) {
            raster->PrepareToChange();
            inMemory->push_back(std::move(image));
        }
    }
    // What is left in the map is the device's images and the emptied pointers of those moved out
    // above, so this destroys only what must go on this thread.
    freedImages_.clear();
    if (!inMemory->empty()) {
        Framework::Helpers::ThreadPool::Shared().Post([inMemory] { inMemory->clear(); });
    }
}

std::int64_t CanvasAssetPlatform::TakePeakPreparedPixelBytes() {
    return decodeQueue_->TakePeakPreparedPixelBytes();
}

// The current language takes part in the choice, so one name can lead to a different font after
// the language changes.
Framework::Visual::FontGeneric* CanvasAssetPlatform::Font(std::string_view name) {
    const auto configuration =
        GameMain::Resources::FontConfig::GetConfiguration(name, Framework::LanguageHelper::get_CurrentLanguage());
    return &CanvasFontCache::Load(configuration);
}

void CanvasAssetPlatform::ClearFontCache() {
    CanvasFontCache::Clear();
}

// Ends every texture Load has handed out, so callers must ask for their handles again. Each path
// is sorted by what can be saved: pixels in memory go to keptPixels_, lost images to lostPaths_,
// and Load looks in both. Decodes that were only prepared stay in the queue.
void CanvasAssetPlatform::DiscardDeviceResources() {
    uploads_.clear();
    uploadOrder_.clear();
    freedImages_.clear();
    for (auto& [path, texture] : textures_) {
        // Pixels in memory do not belong to any device; the texture around them does. An image
        // still waiting for its pixels is lost like a device's.
        const bool filled = !texture->HasPendingFill();
        std::unique_ptr<Image> image = texture->Retire();
        if (filled && dynamic_cast<const RasterImage*>(image.get()) != nullptr) {
            keptPixels_[path] = std::move(image);
        } else if (image || !filled) {
            lostPaths_.insert(path);
        }
    }
    DiscardRestoring();
    textures_.clear();
    CanvasTextRenderer::Glyphs().Clear();
}

void CanvasAssetPlatform::SetGpuContext(Device* gpu) {
    ThrowIfDisposed();
    // Comes before gpu_ changes, so that the old device's images are gone when the new one takes
    // over. A null device switches to pixels in memory.
    DiscardDeviceResources();
    gpu_ = gpu;
    // Relaxed order is enough: the flag only decides whether a decode job gives back transparent
    // pages, and a job that still sees the old value delivers the same picture.
    pixelsStayInMemory_.store(gpu == nullptr, std::memory_order_relaxed);
}

// Can be called more than once; the destructor calls it again after an explicit Dispose. The queue
// is shut down first, then the restoring entries go while their textures still exist, and the
// textures after them.
void CanvasAssetPlatform::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    decodeQueue_->Dispose();
    DiscardRestoring();
    for (auto& [path, texture] : textures_) {
        texture->Dispose();
    }
    textures_.clear();
    keptPixels_.clear();
    uploads_.clear();
    uploadOrder_.clear();
    freedImages_.clear();
    lostPaths_.clear();
    CanvasFontCache::Clear();
}

} // namespace Vinesnap::Rendering::Canvas
