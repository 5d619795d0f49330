/*
 * Times three stages of the Flash-XML path on generated text: parsing it, building parts and
 * timelines from the definition, and ticking the finished stage. MakeStage writes the text for all
 * three, and MakeArt gives the four-quad texture that the build and tick benchmarks hand out
 * through the static texture source of Image. Those two set the source before they build anything
 * and clear it while the art is still alive. Parts are built before the root timelines, and the
 * tick benchmark then plays timeline 0 on both.
 */
#include "core/framework/core/rectangle.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using Vinesnap::Benchmarking::AllocationScope;
using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Backend = FlashXmlTargetAnimationBackend;

namespace {

// A stage of `parts` parts, each with two animations: one that moves, scales, turns, fades and
// switches quads over 2 s (id 0), and a short one (id 1); the root times both.
std::string MakeStage(int parts) {
    std::string xml = R"(<FlashAnimation src="fx_explosion" width="512" height="512">)";
    for (int p = 0; p < parts; ++p) {
        const std::string n = std::to_string(p);
        // The remainder keeps the starting quad within the four that MakeArt defines: part 6
        // starts on quad 2.
        xml += "<Image name=\"p" + n + "\" src=\"fx_explosion\" quadToDraw=\"" + std::to_string(p % 4) +
               "\" anchorX=\"12.5\" anchorY=\"-3.25\"><Timeline ID=\"0\"><Pos>";
        for (int k = 0; k < 20; ++k) {
            // Twenty keyframes of 0.1 s make the 2 s of the animation, with no plus sign before
            // the first. Part 2 at k = 3 appends " + 5.5,9.25(3)@0.1".
            xml += (k ? " + " : "") + std::to_string(p + k) + ".5," + std::to_string(k * 3) + ".25(" +
                   std::to_string(k % 7) + ")@0.1";
        }
        // Times after the @ are steps from the keyframe before, so the scale, rotation and colour
        // tracks each add up to the same 2 s as the positions.
        xml += "</Pos><Scale>1,1(0)@0 + 1.5,0.75(2)@1 + 1,1(3)@1</Scale>"
               "<Rot>0(0)@0 + 45.5(4)@0.5 + -30(5)@0.5 + 0(0)@1</Rot>"
               "<Color>1,1,1,1(0)@0 + 1,0.5,0.25,0.5(6)@1 + 1,1,1,1(0)@1</Color>"
               "<Action>AC_SDQ,self,1,0(0)@0.5 + AC_SV,p0,0,1(0)@0 + AC_SDQ,self,2,0(0)@0.5</Action>"
               "</Timeline><Timeline ID=\"1\"><Pos>0,0(1)@0 + 5,5(0)@0.3</Pos></Timeline>"
               "<EmptyTimelines>2</EmptyTimelines></Image>";
    }
    // The root's timelines last 2 s and 0.3 s, the lengths of the parts' timelines with the same
    // ids.
    xml += R"(<Timeline ID="0"><Action>x,self,0,0(0)@0 + x,self,0,0(0)@2</Action></Timeline>)"
           R"(<Timeline ID="1"><Action>x,self,0,0(0)@0.3</Action></Timeline></FlashAnimation>)";
    return xml;
}

std::unique_ptr<Texture2D> MakeArt() {
    auto texture = Texture2D::InitWithHandle(nullptr, 512, 512);
    // Capacity comes first, then four quads side by side: quad 3 starts at x = 384 and ends at the
    // right edge, 512.
    texture->SetQuadsCapacity(4);
    for (int q = 0; q < 4; ++q) {
        texture->SetQuadAt(Rectangle(static_cast<float>(q) * 128, 0, 128, 128), q);
    }
    return texture;
}

void BM_FlashXmlParse(benchmark::State& state) {
    // Built once outside the loop, so only the parsing is timed.
    const std::string xml = MakeStage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FlashXmlImporter::ParseText(xml));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(xml.size()));
    state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
}
// About 2.2 MB and 4.5 MB of Flash-XML.
BENCHMARK(BM_FlashXmlParse)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_FlashXmlBuildStage(benchmark::State& state) {
    const auto art = MakeArt();
    // Every source name gets the same texture. The lambda refers to the local art, so it must not
    // stay installed after this function returns.
    Image::SetTextureSource([&art](std::string_view) { return art.get(); });
    const FlashXmlAnimationDefinition definition = FlashXmlImporter::ParseText(MakeStage(100));
    for (auto _ : state) {
        // A new stage and list for each iteration, so taking them down is part of the measured
        // time.
        FlashXmlStageRoot stage;
        Backend::PartsList parts;
        Backend::BuildParts(definition, stage, parts, 0, -1);
        Backend::BuildRootTimelines(definition, stage, 0, -1);
        benchmark::DoNotOptimize(parts.data());
    }
    Image::SetTextureSource(nullptr);
}
BENCHMARK(BM_FlashXmlBuildStage)->Unit(benchmark::kMicrosecond);

// One 16 ms tick of a 100-part stage playing its looping animation.
void BM_FlashXmlTickStage(benchmark::State& state) {
    const auto art = MakeArt();
    Image::SetTextureSource([&art](std::string_view) { return art.get(); });
    const FlashXmlAnimationDefinition definition = FlashXmlImporter::ParseText(MakeStage(100));
    FlashXmlStageRoot stage;
    Backend::PartsList parts;
    Backend::BuildParts(definition, stage, parts, 0, -1);
    Backend::BuildRootTimelines(definition, stage, 0, -1);
    Backend::PlayTimeline(parts, 0);
    Backend::PlayRootTimeline(stage, 0);
    // 300 ticks of 0.016 s are 4.8 s, more than two rounds of the 2 s animation.
    for (int i = 0; i < 300; ++i) {
        stage.Update(0.016f); // past every keyframe once, so the loop is in its steady state
    }
    // Opened after the warm-up, so that first-round allocations stay out of the figure.
    const AllocationScope allocations;
    for (auto _ : state) {
        stage.Update(0.016f);
    }
    state.counters["allocs_per_tick"] = allocations.PerIteration();
    Image::SetTextureSource(nullptr);
}
BENCHMARK(BM_FlashXmlTickStage)->Unit(benchmark::kMicrosecond);

} // namespace
