// What starting a sound effect costs on the mixer (SDL's dummy driver): a new instance with its
// own channel, and its play.
#include "desktop_platform/audio/sdl_audio_backend.hpp"
#include "media_fixtures/sound_writer.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using Vinesnap::Desktop::Audio::SdlAudioBackend;
using Vinesnap::Framework::Media::ISoundInstance;

void BM_EffectStart(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Vinesnap::Benchmarking::TemporaryFolder content;
    Vinesnap::MediaFixtures::WriteWav(std::filesystem::path(content.Path()) / "sounds/sfx/tap.wav",
                                      Vinesnap::MediaFixtures::Tone{.seconds = 0.1});
    const std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::TryOpen(content.Path());
    if (!backend) {
        state.SkipWithError("the dummy audio driver does not open");
        return;
    }
    const auto effect = backend->LoadSound("sounds/sfx/tap");
    // As many overlapping sounds as a busy level makes; then they are let go, untimed.
    constexpr std::size_t kOverlapping = 64;
    std::vector<std::unique_ptr<ISoundInstance>> playing;
    playing.reserve(kOverlapping);
    for (auto _ : state) {
        playing.push_back(effect->CreateInstance());
        playing.back()->Play();
        if (playing.size() == kOverlapping) {
            state.PauseTiming();
            playing.clear();
            state.ResumeTiming();
        }
    }
    playing.clear();
    effect->Dispose();
    backend->Dispose();
}
BENCHMARK(BM_EffectStart);

} // namespace
