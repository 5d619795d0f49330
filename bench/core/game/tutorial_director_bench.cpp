#include "core/framework/core/application.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/tutorials/tutorial_director.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"
#include "core/game/tutorials/tutorial_world.hpp"
#include "support/allocation_counter.hpp"
#include "support/atlas_textures.hpp"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::AtlasTextures;
using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::BaseElement;
using namespace Vinesnap::GameMain;

namespace {

constexpr float WorldStep = 0.016f;

// A level with `count` candy bodies that counts what the director asks of it; every sampled state
// holds for every body.
class CountingWorld final : public ITutorialWorld {
public:
    explicit CountingWorld(int count) {
        for (int i = 0; i < count; ++i) {
            auto point = std::make_unique<ConstrainedPoint>();
            point->pos = Vinesnap::Framework::Core::Vector(100.0f * static_cast<float>(i), 300.0f);
            owned_.push_back(std::make_unique<CandyBody>(std::move(point)));
            bodies_.push_back(owned_.back().get());
        }
    }
    std::vector<CandyBody*> ActiveBodies() override {
        ++calls;
        ++bodyCalls;
        return bodies_;
    }
    std::vector<TutorialRocketState> Rockets() override {
        ++calls;
        return {};
    }
    bool Holds(TutorialEvent, const CandyBody&) override {
        ++calls;
        return true;
    }

    std::uint64_t calls = 0;
    std::uint64_t bodyCalls = 0;

private:
    std::vector<std::unique_ptr<CandyBody>> owned_;
    std::vector<CandyBody*> bodies_;
};

// An endless prompt on a bare element (a fade of 1 s, a hold of 5 s and a fade of 0.5 s, looping).
std::unique_ptr<TutorialPrompt> LoopingPrompt(TutorialTrigger trigger) {
    auto visual = std::make_unique<BaseElement>();
    visual->color = RGBAColor(1, 1, 1, 0);
    TutorialPromptLoader::BuildEnvelope(*visual, nullptr, 1.0f, 5.0f, 0.5f, RGBAColor(1, 1, 1, 1), -1);
    return std::make_unique<TutorialPrompt>(std::move(visual), trigger, std::nullopt, 0.0f, 1.0f, 5.0f, 0.5f, true, 0,
                                            1.0f, std::nullopt, 1.0f, 1.0f);
}

} // namespace

// One director update of a level whose 100 prompts have all started (every one plays an endless
// timeline): only the director's own lists are walked, the level is never asked, nothing is
// allocated.
static void BM_TutorialDirectorUpdateAllStarted(benchmark::State& state) {
    CountingWorld world(10);
    TutorialDirector director(&world);
    const TutorialEvent events[] = {TutorialEvent::Start, TutorialEvent::CandyMoved, TutorialEvent::RocketIgnite,
                                    TutorialEvent::TimeFrozen};
    for (int i = 0; i < 100; ++i) {
        TutorialTrigger trigger{events[i % 4], std::nullopt, TutorialSubject::Any};
        director.Add(LoopingPrompt(trigger));
    }
    director.SetLoadComplete(true);
    director.Fire(TutorialEvent::Start, nullptr);
    director.Fire(TutorialEvent::RocketIgnite, nullptr);
    director.Update(WorldStep); // the sampled states start their prompts here
    world.calls = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        director.Update(WorldStep);
    }
    state.counters["allocs_per_update"] = allocations.PerIteration();
    state.counters["world_calls"] = static_cast<double>(world.calls);
}
BENCHMARK(BM_TutorialDirectorUpdateAllStarted);

// One director update while a candyMoved prompt waits for a candy in an area none of the 10 bodies
// reaches: the level's bodies are asked for once per update and each is tested.
static void BM_TutorialDirectorUpdateArmedCandyMoved(benchmark::State& state) {
    CountingWorld world(10);
    TutorialDirector director(&world);
    director.Add(LoopingPrompt(
        TutorialTrigger{TutorialEvent::CandyMoved, TutorialArea{-500, -500, 10, 10}, TutorialSubject::Any}));
    director.SetLoadComplete(true);
    std::uint64_t updates = 0;
    for (auto _ : state) {
        director.Update(WorldStep);
        ++updates;
    }
    const double perUpdate = 1.0 / static_cast<double>(updates > 0 ? updates : 1);
    state.counters["active_bodies_calls_per_update"] = static_cast<double>(world.bodyCalls) * perUpdate;
    // ActiveBodies once and Holds for each of the 10 bodies.
    state.counters["world_calls_per_update"] = static_cast<double>(world.calls) * perUpdate;
}
BENCHMARK(BM_TutorialDirectorUpdateArmedCandyMoved);

// Loading the tutorials of a level with 50 prompts in its language (30 texts, 20 signs of which 10
// are tinted in 5 colours) and 50 of another language: validation, visuals, timelines and Start.
static void BM_TutorialLoadAll(benchmark::State& state) {
    Vinesnap::Framework::Platform::HeadlessAssetPlatform assets;
    Vinesnap::Framework::Platform::IAssetPlatform* previous =
        Vinesnap::Framework::Platform::IAssetPlatform::Installed();
    Vinesnap::Framework::Platform::IAssetPlatform::Install(&assets);
    AtlasTextures textures;
    textures.Add("tutorial_signs", 11, 120, 120);
    textures.Add("hud_ui", 1, 6, 10);
    std::string xml = "<layer>";
    for (const char* locale : {"en", "de"}) {
        for (int i = 0; i < 50; ++i) {
            const std::string position =
                " x=\"" + std::to_string(20 + i * 7) + "\" y=\"" + std::to_string(40 + i) + "\"";
            const std::string common = " locale=\"" + std::string(locale) + "\"" + position;
            if (i < 30) {
                xml += "<tutorialText" + common + " width=\"200\" text=\"TUT_CUT_ROPE\" delay=\"0.5\" duration=\"4\"" +
                       (i % 3 == 0 ? " showOn=\"ropeCut\" inArea=\"10,10,100,100\"" : "") +
                       (i % 5 == 0 ? " path=\"30,40,60,0\" repeat=\"3\" ease=\"in,out\"" : "") + "/>";
            } else {
                const int sign = 1 + i % 9;
                xml += std::string("<tutorial0") + std::to_string(sign) + common +
                       (i % 2 == 0 ? " color=\"#" + std::to_string(100000 + (i % 5) * 111111) + "\"" : "") +
                       " showOn=\"candyMoved\" inArea=\"0,0,50,50\" subject=\"primary\" group=\"g" +
                       std::to_string(i % 4) + "\"/>";
            }
        }
    }
    xml += "</layer>";
    pugi::xml_document level;
    level.load_string(xml.c_str());
    std::vector<pugi::xml_node> elements;
    for (const pugi::xml_node& element : level.first_child().children()) {
        elements.push_back(element);
    }
    CountingWorld world(2);
    std::size_t loaded = 0;
    for (auto _ : state) {
        TutorialDirector director(&world);
        TutorialSignTints tints;
        TutorialVisualFactory factory(&tints);
        TutorialPromptLoader loader(&director, &factory, "bench.xml", "en", false, 3.0f, 213.0f, 0.0f, 0, 0);
        loaded = loader.LoadAll(elements, true).size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["prompts"] = static_cast<double>(loaded);
    Vinesnap::Framework::Core::Application::DisposeShared();
    Vinesnap::Framework::Platform::IAssetPlatform::Install(previous);
}
BENCHMARK(BM_TutorialLoadAll)->Unit(benchmark::kMicrosecond);
