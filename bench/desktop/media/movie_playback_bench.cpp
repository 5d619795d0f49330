// A 720p movie with its soundtrack played as the game plays it, on SDL's dummy audio driver: the
// main thread runs Update and GetTexture at 60 Hz while the decoding thread keeps pace. Reports
// how late frames arrive against their time, how deep the sound queue stays, what the main
// thread spends, and what it allocates once the movie is under way (target 0).
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "desktop/media/video_player_ffmpeg.hpp"
#include "media_fixtures/movie_writer.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Vinesnap::Desktop::Media::VideoPlayerFFmpeg;
using Vinesnap::Framework::Platform::FileContentStore;
using Vinesnap::Framework::Platform::PlatformServices;
using Clock = std::chrono::steady_clock;

constexpr int kClipRate = 30;
constexpr int kClipFrames = 60;

struct Stats {
    double sum = 0.0;
    double max = 0.0;
    int count = 0;
    void Add(double value) {
        sum += value;
        max = std::max(max, value);
        ++count;
    }
    double Mean() const { return count > 0 ? sum / count : 0.0; }
};

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void BM_PacedPlayback720pWithSound(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Vinesnap::Benchmarking::TemporaryFolder content;
    Vinesnap::MediaFixtures::WriteMovie(
        std::filesystem::path(content.Path()) / "video_hd" / "clip.mp4",
        {.width = 1280,
         .height = 720,
         .framesPerSecond = kClipRate,
         .frames = kClipFrames,
         .soundtrack = Vinesnap::MediaFixtures::Tone{.sampleRate = 44100, .channels = 2, .seconds = 2.0}});
    FileContentStore store(content.Path());
    PlatformServices::set_ContentStore(&store);
    const Vinesnap::Benchmarking::CountingRenderBackend renderer;

    Stats lateness, getTexture, update, completion;
    std::int64_t minQueue = -1;
    int emptyQueueSamples = 0;
    std::uint64_t steadyAllocations = 0;
    int steadyUpdates = 0;
    for (auto _ : state) {
        VideoPlayerFFmpeg player;
        bool finished = false;
        player.set_PlaybackFinished([&] { finished = true; });
        player.Play("clip", false);
        if (!player.HasSoundOutput()) {
            state.SkipWithError("no sound output on the dummy driver");
            break;
        }
        player.Start();
        int seenFrames = 0;
        auto nextTick = Clock::now();
        while (!finished) {
            // The decoding thread's frames, seen within a millisecond of their arrival.
            const int frames = player.get_FramesDecoded();
            if (frames > seenFrames) {
                // Frame n is due once the clock reaches frame n-1's time.
                const double due = static_cast<double>(frames - 1) / kClipRate;
                lateness.Add(std::max(0.0, player.get_ClockSeconds() - due) * 1000.0);
                seenFrames = frames;
            }
            if (Clock::now() >= nextTick) {
                nextTick += std::chrono::microseconds(16667);
                const bool warm = player.get_ClockSeconds() > 0.5;
                const std::uint64_t before = Vinesnap::Benchmarking::ThreadAllocationCount();
                const auto t0 = Clock::now();
                player.GetTexture();
                const auto t1 = Clock::now();
                const bool pictureEnded = player.HasPlaybackFinished();
                player.Update();
                const auto t2 = Clock::now();
                if (warm && !finished) {
                    steadyAllocations += Vinesnap::Benchmarking::ThreadAllocationCount() - before;
                    ++steadyUpdates;
                }
                getTexture.Add(Microseconds(t1 - t0));
                // The completing Update joins the thread and closes the sound device: apart.
                (finished ? completion : update).Add(Microseconds(t2 - t1));
                if (!finished && !pictureEnded && warm) {
                    const std::int64_t queued = player.get_OutputQueuedFrames();
                    minQueue = minQueue < 0 ? queued : std::min(minQueue, queued);
                    emptyQueueSamples += queued == 0 ? 1 : 0;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    PlatformServices::set_ContentStore(nullptr);
    state.counters["frame_late_mean_ms"] = lateness.Mean();
    state.counters["frame_late_max_ms"] = lateness.max;
    state.counters["queue_min_ms"] = minQueue < 0 ? 0.0 : static_cast<double>(minQueue) * 1000.0 / 44100.0;
    state.counters["queue_empty_samples"] = emptyQueueSamples;
    state.counters["get_texture_mean_us"] = getTexture.Mean();
    state.counters["get_texture_max_us"] = getTexture.max;
    state.counters["update_mean_us"] = update.Mean();
    state.counters["update_max_us"] = update.max;
    state.counters["completing_update_ms"] = completion.max / 1000.0;
    state.counters["allocs_per_steady_update"] =
        steadyUpdates > 0 ? static_cast<double>(steadyAllocations) / steadyUpdates : 0.0;
}
BENCHMARK(BM_PacedPlayback720pWithSound)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
