// The mascot's frame (update plus draw) in the classic look and in a skin, side by side, and the
// easter egg's drawing with an unchanged and with a fading face.
#include "core/common/content_paths.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/mascot/easter_egg_mawbit.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::CountingRenderBackend;
using namespace Vinesnap::GameMain;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::Framework::Visual::Texture2D;

namespace {

constexpr float Tick = 0.016f;

// Every texture a mascot asks for, made on first use: a 16 x 32 grid of 64 px quads is more than
// any sheet or skin part uses.
class MascotArt {
public:
    MascotArt() {
        Image::SetTextureSource([this](std::string_view name) -> Texture2D* {
            auto& texture = textures_[std::string(name)];
            if (!texture) {
                texture = Texture2D::InitWithHandle(nullptr, 1024, 2048);
                texture->SetQuadsCapacity(512);
                for (int q = 0; q < 512; ++q) {
                    texture->SetQuadAt(
                        Rectangle(static_cast<float>(q % 16) * 64, static_cast<float>(q / 16) * 64, 64, 64), q);
                }
            }
            return texture.get();
        });
    }
    ~MascotArt() { Image::SetTextureSource(nullptr); }
    MascotArt(const MascotArt&) = delete;
    MascotArt& operator=(const MascotArt&) = delete;

private:
    std::map<std::string, std::unique_ptr<Texture2D>> textures_;
};

// Counts the idle ticks, as the scene would.
class IdleTicks final : public Vinesnap::Framework::Visual::ITimelineDelegate {
public:
    void TimelinereachedKeyFramewithIndex(Vinesnap::Framework::Visual::Timeline*,
                                          const Vinesnap::Framework::Visual::KeyFrame&, int index) override {
        ticks += index == 1 ? 1 : 0;
    }
    void TimelineFinished(Vinesnap::Framework::Visual::Timeline*) override {}
    int ticks = 0;
};

// A skin of about the size of a shipped one: 24 parts with an idle loop of 2 s that moves, turns,
// scales and switches quads, its stage timing it; and the sleep overlay beside it.
std::string StandInSkin() {
    std::string xml = R"(<FlashAnimation src="char_animations_smooth" width="300" height="300">)";
    for (int p = 0; p < 24; ++p) {
        const std::string n = std::to_string(p);
        xml += "<Image name=\"p" + n + "\" src=\"char_animations_smooth\" quadToDraw=\"" + std::to_string(p + 1) +
               "\"><Timeline ID=\"0\"><Pos>";
        for (int k = 0; k < 20; ++k) {
            xml += (k ? " + " : "") + std::to_string(p * 3 + k % 5) + "," + std::to_string(k % 7) + "(4)@0.1";
        }
        xml += "</Pos><Scale>1,1(0)@0 + 1.05,0.95(7)@1 + 1,1(7)@1</Scale><Rot>0(0)@0 + 4(5)@1 + 0(6)@1</Rot>"
               "<Action>AC_SDQ,self," +
               std::to_string(p + 1) + ",0(0)@0 + AC_SDQ,self," + std::to_string(p + 30) +
               ",0(0)@1</Action></Timeline><Timeline ID=\"10\"><Pos>0,0(0)@0 + 0,4(0)@0.5</Pos></Timeline></Image>";
    }
    xml += R"(<Timeline ID="0"><Action>x,self,0,0(0)@0 + x,self,0,0(0)@1 + x,self,0,0(0)@1</Action></Timeline>)"
           R"(<Timeline ID="10"><Action>x,self,0,0(0)@0 + x,self,0,0(0)@0.5</Action></Timeline></FlashAnimation>)";
    return xml;
}

constexpr const char* StandInSleep = R"(<FlashAnimation src="fx_sleep" width="100" height="100">
<Image name="z" src="fx_sleep"><Timeline ID="0"><Pos>0,0(0)@0 + 10,-10(0)@1</Pos></Timeline></Image>
<Timeline ID="0"><Action>x,self,0,0(0)@0 + x,self,0,0(0)@1</Action></Timeline></FlashAnimation>)";

// The first skin of the generated content when it ships one (not the pirate, whose bubbles come
// and go), else the stand-in in a folder of its own; the content store stays installed while this
// lives.
class BenchmarkSkin {
public:
    BenchmarkSkin() {
        const std::filesystem::path shipped = VINESNAP_CONTENT_DIR;
        std::error_code error;
        if (std::filesystem::exists(shipped / MawbitSkinRegistry::ManifestPath, error) &&
            std::filesystem::exists(shipped / "images/animations/fx_sleep.xml", error)) {
            store_.emplace(shipped);
            Vinesnap::Framework::Platform::PlatformServices::set_ContentStore(&*store_);
            MawbitSkinRegistry::ResetForTesting();
            for (const MawbitSkinDefinition& skin : MawbitSkinRegistry::Skins()) {
                if (skin.Id != FlashXmlTargetAnimationBackend::PirateSkinId) {
                    skin_ = skin;
                    Shipped = true;
                    return;
                }
            }
        }
        const std::filesystem::path root = folder_.Path();
        std::filesystem::create_directories(root / "images/animations");
        std::ofstream(root / "images/animations/bench_skin.xml") << StandInSkin();
        std::ofstream(root / "images/animations/fx_sleep.xml") << StandInSleep;
        store_.emplace(root);
        Vinesnap::Framework::Platform::PlatformServices::set_ContentStore(&*store_);
        skin_.Id = "BENCH_SKIN";
        skin_.AnimationPath = MawbitSkinRegistry::AnimationFilePath("bench_skin.xml");
        skin_.Timelines[static_cast<std::size_t>(TargetAnimationState::IdleLoop)] = 0;
        skin_.Timelines[static_cast<std::size_t>(TargetAnimationState::Sleeping)] = 10;
    }
    ~BenchmarkSkin() { Vinesnap::Framework::Platform::PlatformServices::set_ContentStore(nullptr); }
    BenchmarkSkin(const BenchmarkSkin&) = delete;
    BenchmarkSkin& operator=(const BenchmarkSkin&) = delete;

    const MawbitSkinDefinition& Skin() const { return skin_; }
    bool Shipped = false;

private:
    Vinesnap::Benchmarking::TemporaryFolder folder_;
    std::optional<Vinesnap::Framework::Platform::FileContentStore> store_;
    MawbitSkinDefinition skin_;
};

// One scene frame of one mascot, in the order the scene runs it.
void Frame(ITargetAnimationBackend& backend) {
    auto* root = backend.RootElement();
    backend.UpdateAdditionalOverlays(Tick);
    backend.SyncAdditionalOverlayPosition(root->x, root->y);
    root->Update(Tick);
    backend.UpdateSleepOverlays(Tick);
    backend.SyncSleepOverlayPosition(root->x, root->y);
    root->Draw();
    backend.DrawSleepOverlays();
}

void RunFrames(benchmark::State& state, ITargetAnimationBackend& backend, const IdleTicks& ticks) {
    CountingRenderBackend renderer;
    auto* root = backend.RootElement();
    root->x = 1280;
    root->y = 900;
    for (int warm = 0; warm < 300; ++warm) {
        Frame(backend); // past every key frame of the loop, so that it runs in its steady state
    }
    renderer.draws = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        Frame(backend);
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    state.counters["draws_per_frame"] =
        benchmark::Counter(static_cast<double>(renderer.draws), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(ticks.ticks);
}

// The classic mascot idling (0), and asleep on a night level with its two Zzz (1).
void BM_MascotClassicFrame(benchmark::State& state) {
    const MascotArt art;
    const bool night = state.range(0) == 1;
    OriginalTargetAnimationBackend backend(night, false, false, false, false);
    IdleTicks ticks;
    backend.Initialize(&ticks);
    if (night) {
        backend.Play(TargetAnimationState::Sleeping);
        backend.SetSleepOverlayVisible(true);
    }
    RunFrames(state, backend, ticks);
}
BENCHMARK(BM_MascotClassicFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A skin idling (0), and asleep under the sleep overlay (1).
void BM_MascotSkinFrame(benchmark::State& state) {
    const MascotArt art;
    const BenchmarkSkin skin;
    FlashXmlTargetAnimationBackend backend(skin.Skin());
    IdleTicks ticks;
    backend.Initialize(&ticks);
    if (state.range(0) == 1) {
        backend.Play(TargetAnimationState::Sleeping);
        backend.SetSleepOverlayVisible(true);
    }
    state.SetLabel(skin.Shipped ? skin.Skin().Id : "stand-in skin");
    RunFrames(state, backend, ticks);
}
BENCHMARK(BM_MascotSkinFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const Rectangle Screen{0, 0, 2560, 1440};

// The easter egg's face held at full size: every frame the same, so nothing is rebuilt.
void BM_EasterEggDrawUnchanged(benchmark::State& state) {
    CountingRenderBackend renderer;
    EasterEggMawbit egg(Vinesnap::Framework::Core::SeededRandom(7));
    egg.Trigger();
    egg.Animation().Update(1.2f);
    egg.Draw(Screen);
    const AllocationScope allocations;
    for (auto _ : state) {
        egg.Draw(Screen);
    }
    state.counters["allocs_per_draw"] = allocations.PerIteration();
    state.counters["fringe_rebuilds"] = egg.FringeRebuilds();
}
BENCHMARK(BM_EasterEggDrawUnchanged)->Unit(benchmark::kMicrosecond);

// A cancelled face fading out: its alpha changes at every frame, so every draw recolours the
// meshes and rebuilds the fringes. A new run starts whenever the fade is over.
void BM_EasterEggDrawFading(benchmark::State& state) {
    CountingRenderBackend renderer;
    EasterEggMawbit egg(Vinesnap::Framework::Core::SeededRandom(7));
    const auto restart = [&egg] {
        egg.Trigger();
        egg.Animation().Update(2.0f);
        egg.Animation().Cancel();
    };
    restart();
    egg.Draw(Screen);
    const int rebuildsBefore = egg.FringeRebuilds();
    const AllocationScope allocations;
    for (auto _ : state) {
        egg.Animation().Update(1.0f / 60.0f);
        if (!egg.Animation().IsRunning()) {
            restart();
        }
        egg.Draw(Screen);
    }
    state.counters["allocs_per_draw"] = allocations.PerIteration();
    state.counters["rebuilds_per_draw"] = benchmark::Counter(static_cast<double>(egg.FringeRebuilds() - rebuildsBefore),
                                                             benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EasterEggDrawFading)->Unit(benchmark::kMicrosecond);

} // namespace
