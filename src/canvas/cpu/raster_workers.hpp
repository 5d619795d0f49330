#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/framework/helpers/thread_pool.hpp"

namespace Vinesnap::Rendering::Canvas {

// The threads that draw parts of one large draw call at the same time: helpers on a pool of the
// framework's own, which wait for a call between draws, and the calling thread, which always draws
// too. A call hands out numbered pieces of work (bands of rows); a piece is drawn whole by the one
// thread that takes it, so the order of the triangles within a piece is kept without any lock.
//
// Nothing is allocated per call. The helpers spin a little after a call before they sleep, so
// that the calls of one frame find them awake. Helpers have a pool of their own rather than the
// shared one, where a long image decode would hold a frame up.
class RasterWorkers {
public:
    using Job = void (*)(void* context, int piece);

    // Helpers for every processor but the caller's, at most kMaxThreads - 1.
    static RasterWorkers& Shared();
    static constexpr int kMaxThreads = 16;

    explicit RasterWorkers(int helpers);
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    // Threads a call may use, the caller included.
    int MaxThreads() const { return helpers_ + 1; }

    // Runs job(context, piece) for every piece in [0, pieces), on at most threads threads (the
    // caller one of them), and returns when every piece is done. A call made while another thread's
    // call runs draws everything on its own thread.
    void Run(int pieces, int threads, Job job, void* context);

private:
    void HelperLoop(int index);
    // Takes and draws pieces of the call until none is left.
    void Drain(Job job, void* context, int pieces);

    const int helpers_;
    std::mutex mutex_; // guards the call's description and the helpers' sleep
    // One per helper, so that a call wakes only the helpers it invites.
    std::condition_variable wake_[kMaxThreads];
    std::mutex callMutex_; // one call at a time
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> stopping_{false};
    // The call in progress.
    Job job_ = nullptr;
    void* context_ = nullptr;
    int pieces_ = 0;
    int invited_ = 0;                     // helpers asked to join the call
    std::atomic<int> next_{0};            // the next piece to take
    std::atomic<int> done_{0};            // pieces drawn
    std::atomic<int> inside_{0};          // helpers still working on the call
    Framework::Helpers::ThreadPool pool_; // last: joined before the state above goes
};

} // namespace Vinesnap::Rendering::Canvas
