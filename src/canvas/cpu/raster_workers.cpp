#include "canvas/cpu/raster_workers.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Vinesnap::Rendering::Canvas {

namespace {

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// How long a helper stays awake after a call: long enough to span the gaps between the draw calls
// of one frame, short enough to give the processor back soon after it.
constexpr auto kSpinTime = std::chrono::microseconds(300);

} // namespace

RasterWorkers& RasterWorkers::Shared() {
    static RasterWorkers workers(
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, kMaxThreads - 1));
    return workers;
}

RasterWorkers::RasterWorkers(int helpers)
    : helpers_(std::clamp(helpers, 0, kMaxThreads - 1)), pool_(static_cast<unsigned>(std::max(helpers_, 1))) {
    for (int i = 0; i < helpers_; ++i) {
        pool_.Post([this, i] { HelperLoop(i); });
    }
}

RasterWorkers::~RasterWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    for (std::condition_variable& wake : wake_) {
        wake.notify_all();
    }
}

void RasterWorkers::Drain(Job job, void* context, int pieces) {
    for (;;) {
        const int piece = next_.fetch_add(1, std::memory_order_relaxed);
        if (piece >= pieces) {
            return;
        }
        job(context, piece);
        done_.fetch_add(1, std::memory_order_release);
    }
}

void RasterWorkers::HelperLoop(int index) {
    std::uint64_t seen = 0;
    bool invited = false; // to the last call
    for (;;) {
        // A helper that drew in the last call spins for a while, since the next call of the frame
        // is likely to come soon; then it sleeps until a call invites it.
        const auto until = std::chrono::steady_clock::now() + kSpinTime;
        while (invited && generation_.load(std::memory_order_acquire) == seen && !stopping_.load() &&
               std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 64; ++i) {
                Pause();
            }
        }
        {
            std::unique_lock lock(mutex_);
            wake_[index].wait(lock, [&] {
                return stopping_.load() || (generation_.load() != seen && index < invited_) ||
                       (invited && generation_.load() != seen);
            });
        }
        if (stopping_.load()) {
            return;
        }
        Job job = nullptr;
        void* context = nullptr;
        int pieces = 0;
        {
            std::lock_guard lock(mutex_);
            seen = generation_.load();
            invited = index < invited_;
            if (!invited) {
                continue;
            }
            // A call that ended before this helper woke has no piece left: it takes none, and the
            // next call waits until it is out again.
            inside_.fetch_add(1);
            job = job_, context = context_, pieces = pieces_;
        }
        Drain(job, context, pieces);
        inside_.fetch_sub(1, std::memory_order_release);
    }
}

void RasterWorkers::Run(int pieces, int threads, Job job, void* context) {
    if (pieces <= 0) {
        return;
    }
    std::unique_lock call(callMutex_, std::try_to_lock);
    const int invited = std::min(std::max(threads, 1) - 1, helpers_);
    if (!call.owns_lock() || invited == 0 || pieces == 1) {
        for (int piece = 0; piece < pieces; ++piece) {
            job(context, piece);
        }
        return;
    }
    for (;;) {
        std::unique_lock lock(mutex_);
        if (inside_.load() == 0) {
            job_ = job;
            context_ = context;
            pieces_ = pieces;
            invited_ = std::min(invited, pieces - 1);
            next_.store(0);
            done_.store(0);
            generation_.fetch_add(1, std::memory_order_release);
            break;
        }
        lock.unlock();
        Pause();
    }
    for (int i = 0; i < std::min(invited, pieces - 1); ++i) {
        wake_[i].notify_one();
    }
    Drain(job, context, pieces);
    // The pieces others took, and every helper out of the call before its description changes.
    while (done_.load(std::memory_order_acquire) < pieces || inside_.load(std::memory_order_acquire) > 0) {
        Pause();
    }
}

} // namespace Vinesnap::Rendering::Canvas
