/*
 * Decodes images on a thread pool ahead of need, keeping one entry per path until it is taken or
 * discarded. Prepare posts a task that waits for its turn at a slot, decodes and counts the
 * image's bytes; Take hands the result over and Discard cancels it, each subtracting the bytes of
 * an image that was made. Separate locks guard the entries, the byte counts and the number of
 * running tasks, which the destructor waits to see at zero.
 */
#include "canvas/canvas_image_decode_queue.hpp"

#include <sstream>

#include "core/framework/core/invalid_data_error.hpp"

namespace Vinesnap::Rendering::Canvas {

std::string CanvasImageDecodeQueue::PendingDecode::ToString() const {
    std::ostringstream text;
    text << "PendingDecode { Decode = " << Decode.get() << ", Cancellation = " << Cancellation.get() << " }";
    return text.str();
}

// At least one slot, since with none no decode could ever start.
CanvasImageDecodeQueue::CanvasImageDecodeQueue(DecodeFunction decode, int slotCount, ThreadPool& pool)
    : decode_(std::move(decode)), pool_(pool), slots_(std::max(slotCount, 1)) {}

CanvasImageDecodeQueue::~CanvasImageDecodeQueue() {
    Dispose();
    std::unique_lock lock(runningLock_);
    runningChanged_.wait(lock, [this] { return running_ == 0; });
}

void CanvasImageDecodeQueue::Prepare(const std::string& path) {
    std::lock_guard lock(pendingLock_);
    if (pending_.count(path) != 0) {
        return;
    }
    auto source = std::make_shared<CancellationSource>();
    const CancellationToken token = source->Token();
    {
        // Counted before the task is posted, so the destructor cannot see zero while a task is
        // still queued.
        std::lock_guard running(runningLock_);
        ++running_;
    }
    auto task = std::make_shared<DecodeTask>();
    // In the order they were asked for, which is the order the loader wants them in.
    const std::uint64_t place = slots_.TakePlace();
    pool_.Post([this, task, path, token, place] {
        task->Execute([&] { return SlotDecode(path, place, token); });
        // Last touch of the queue from this thread: continuations have run inside Execute.
        std::lock_guard running(runningLock_);
        --running_;
        // Notified under the lock, so the destructor cannot wake, return and destroy the condition
        // variable during this call.
        runningChanged_.notify_all();
    });
    pending_.emplace(path, PendingDecode{std::move(task), std::move(source)});
}

std::unique_ptr<DecodedImage> CanvasImageDecodeQueue::SlotDecode(const std::string& path, std::uint64_t place,
                                                                 const CancellationToken& token) {
    if (!slots_.Acquire(place, token)) {
        throw OperationCanceled();
    }
    struct Slot {
        CountingSemaphore& slots;
        ~Slot() { slots.Release(); }
    } slot{slots_};
    if (token.IsCancellationRequested()) {
        throw OperationCanceled();
    }
    std::unique_ptr<DecodedImage> image = decode_(path);
    if (image) {
        // Counted before the task has its result, so Take or a discard subtracts only bytes
        // already added.
        AddPrepared(static_cast<std::int64_t>(image->ByteSize()));
    }
    return image;
}

void CanvasImageDecodeQueue::AddPrepared(std::int64_t bytes) {
    std::lock_guard lock(byteLock_);
    preparedBytes_ += bytes;
    peakPreparedBytes_ = std::max(peakPreparedBytes_, preparedBytes_);
}

// A path with no entry counts as ready, as there is nothing to wait for.
bool CanvasImageDecodeQueue::IsReady(const std::string& path) {
    std::lock_guard lock(pendingLock_);
    auto it = pending_.find(path);
    return it == pending_.end() || it->second.Decode->IsDone();
}

std::optional<CanvasImageDecodeQueue::PendingDecode> CanvasImageDecodeQueue::Remove(const std::string& path) {
    std::lock_guard lock(pendingLock_);
    auto it = pending_.find(path);
    if (it == pending_.end()) {
        return std::nullopt;
    }
    // Leaves the map under the lock, so only one caller gets the entry and a later Prepare of the
    // path starts a new decode.
    PendingDecode entry = std::move(it->second);
    pending_.erase(it);
    return entry;
}

std::unique_ptr<DecodedImage> CanvasImageDecodeQueue::Take(const std::string& path) {
    std::optional<PendingDecode> entry = Remove(path);
    if (!entry) {
        return nullptr;
    }
    std::optional<std::unique_ptr<DecodedImage>> result = entry->Decode->TakeResult();
    if (!result || !*result) {
        return nullptr;
    }
    AddPrepared(-static_cast<std::int64_t>((*result)->ByteSize()));
    return std::move(*result);
}

void CanvasImageDecodeQueue::Discard(const std::string& path) {
    if (std::optional<PendingDecode> entry = Remove(path)) {
        DiscardEntry(std::move(*entry));
    }
}

void CanvasImageDecodeQueue::DiscardEntry(PendingDecode entry) {
    // Cancelled before the wake, so a decode waiting for a slot finds its token set.
    entry.Cancellation->Cancel();
    slots_.WakeWaiters();
    // Registered against completion: whichever thread ends the decode releases its image.
    entry.Decode->ContinueWith([this](DecodeTask& task) {
        std::optional<std::unique_ptr<DecodedImage>> result = task.TakeResult();
        if (result && *result) {
            AddPrepared(-static_cast<std::int64_t>((*result)->ByteSize()));
        }
    });
}

std::int64_t CanvasImageDecodeQueue::TakePeakPreparedPixelBytes() {
    std::lock_guard lock(byteLock_);
    const std::int64_t peak = peakPreparedBytes_;
    // The next peak starts from what is still held: with 30 bytes prepared and 20 of them taken,
    // this returns 30 and starts again at 10.
    peakPreparedBytes_ = preparedBytes_;
    return peak;
}

std::int64_t CanvasImageDecodeQueue::PreparedBytes() {
    std::lock_guard lock(byteLock_);
    return preparedBytes_;
}

void CanvasImageDecodeQueue::Dispose() {
    std::map<std::string, PendingDecode> entries;
    {
        std::lock_guard lock(pendingLock_);
        // Swapped out so that the entries are discarded without pendingLock_ held. Running decodes
        // are not waited for here; the destructor does that.
        entries.swap(pending_);
    }
    for (auto& [path, entry] : entries) {
        DiscardEntry(std::move(entry));
    }
}

DecodedImage CanvasImageDecodeQueue::DecodeRaster(std::span<const std::uint8_t> bytes) {
    std::string error;
    int width = 0, height = 0;
    // Reading the size first gives bytes with no readable size a message of their own; the values
    // are not used further.
    if (!PngCodec::ReadSize(bytes, width, height, error)) {
        throw Framework::Core::InvalidDataError("Could not decode the image: " + error + ".");
    }
    DecodedImage image;
    if (!PngCodec::Decode(bytes, image, error)) {
        throw Framework::Core::InvalidDataError("Could not decode the image's pixels: " + error + ".");
    }
    return image;
}

} // namespace Vinesnap::Rendering::Canvas
