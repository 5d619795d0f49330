// The player's decode path without pacing: read, decode, scale to RGBA and copy into the frame
// buffer, as fast as it goes, for a 1080p clip at 30 fps. Faster than real time means a ratio
// above 1.
#include "desktop/media/decode_session.hpp"
#include "media_fixtures/movie_writer.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using Vinesnap::Desktop::Media::DecodeSession;

constexpr int kClipRate = 30;
constexpr int kClipFrames = 90;

const std::filesystem::path& Clip1080p() {
    static const Vinesnap::Benchmarking::TemporaryFolder folder;
    static const std::filesystem::path path = [] {
        const std::filesystem::path clip = std::filesystem::path(folder.Path()) / "clip1080.mp4";
        Vinesnap::MediaFixtures::WriteMovie(
            clip, {.width = 1920, .height = 1080, .framesPerSecond = kClipRate, .frames = kClipFrames});
        return clip;
    }();
    return path;
}

void BM_Decode1080pUnpaced(benchmark::State& state) {
    const std::filesystem::path& clip = Clip1080p();
    std::int64_t frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        DecodeSession session(true);
        if (!session.Open(clip.string())) {
            state.SkipWithError("the clip does not open");
            return;
        }
        session.EnsureBuffer(session.Width(), session.Height());
        const auto start = std::chrono::steady_clock::now();
        while (session.DecodeOneFrame()) {
            ++frames;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(session.FramesDecoded());
    }
    const double fps = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
    state.counters["fps"] = fps;
    state.counters["realtime_ratio"] = fps / kClipRate;
}
BENCHMARK(BM_Decode1080pUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
