#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "canvas/codec/png_codec.hpp"
#include "core/framework/helpers/thread_pool.hpp"

namespace Vinesnap::Rendering::Canvas {

using Framework::Helpers::CancellationSource;
using Framework::Helpers::CancellationToken;
using Framework::Helpers::CountingSemaphore;
using Framework::Helpers::OperationCanceled;
using Framework::Helpers::Task;
using Framework::Helpers::TaskStatus;
using Framework::Helpers::ThreadPool;

// Decodes upcoming images on pool threads ahead of their upload, at most slot-count at once and in
// the order they were prepared, and accounts the pixel bytes held by decoded images nobody has
// taken yet.
class CanvasImageDecodeQueue {
public:
    // Path to decoded pixels, or none for no image; may throw for a failed decode.
    using DecodeFunction = std::function<std::unique_ptr<DecodedImage>(const std::string& path)>;
    using DecodeTask = Task<std::unique_ptr<DecodedImage>>;

    struct PendingDecode {
        std::shared_ptr<DecodeTask> Decode;
        std::shared_ptr<CancellationSource> Cancellation;
        friend bool operator==(const PendingDecode&, const PendingDecode&) = default;
        std::string ToString() const;
    };

    CanvasImageDecodeQueue(DecodeFunction decode, int slotCount, ThreadPool& pool = ThreadPool::Shared());
    ~CanvasImageDecodeQueue();
    CanvasImageDecodeQueue(const CanvasImageDecodeQueue&) = delete;
    CanvasImageDecodeQueue& operator=(const CanvasImageDecodeQueue&) = delete;

    // Starts a background decode unless one is pending for the path.
    void Prepare(const std::string& path);
    // True when nothing is pending for the path or its decode has ended.
    bool IsReady(const std::string& path);
    // The decoded image, waiting for a decode still running; none when nothing was pending or the
    // decode failed or was cancelled. The caller owns the result.
    std::unique_ptr<DecodedImage> Take(const std::string& path);
    // Cancels a pending decode; a result that arrives later is released at once.
    void Discard(const std::string& path);
    // The peak of prepared bytes since the last call; the peak restarts at the current bytes.
    std::int64_t TakePeakPreparedPixelBytes();
    // Discards every pending decode.
    void Dispose();

    std::int64_t PreparedBytes();

    // PNG bytes to premultiplied pixels; fails with InvalidDataError "Could not decode the image."
    // when the data is not a readable image, "Could not decode the image's pixels." when its
    // pixels are damaged.
    static DecodedImage DecodeRaster(std::span<const std::uint8_t> bytes);

private:
    std::unique_ptr<DecodedImage> SlotDecode(const std::string& path, std::uint64_t place,
                                             const CancellationToken& token);
    // Takes the path's entry out of the pending map, under the pending lock only.
    std::optional<PendingDecode> Remove(const std::string& path);
    void AddPrepared(std::int64_t bytes);
    void DiscardEntry(PendingDecode entry);

    DecodeFunction decode_;
    ThreadPool& pool_;
    CountingSemaphore slots_;

    std::mutex pendingLock_;
    std::map<std::string, PendingDecode> pending_;

    std::mutex byteLock_;
    std::int64_t preparedBytes_ = 0;
    std::int64_t peakPreparedBytes_ = 0;
    // Work still running on pool threads; the destructor waits for it since it uses this queue.
    std::mutex runningLock_;
    std::condition_variable runningChanged_;
    int running_ = 0;
};

} // namespace Vinesnap::Rendering::Canvas
