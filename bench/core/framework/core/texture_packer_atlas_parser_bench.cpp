/*
 * Times the atlas parser on generated JSON held in memory, at 50 and 500 frames, so that the two
 * runs show how the cost grows with the frame count. The text is built once before the loop, and
 * no file is read.
 */
#include "core/framework/core/texture_packer_atlas_parser.hpp"

#include <benchmark/benchmark.h>

#include <string>

using Vinesnap::Framework::Core::TexturePackerAtlasParser;

namespace {

// An atlas as the packing tool writes it: trimmed frames keyed by name, with the meta block.
std::string AtlasWithFrames(int count) {
    std::string json = "{\"frames\": {\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Frames sit on a grid of 64-pixel cells, 32 to a row: frame 33 is at (64, 64), and frame
        // 499 at (1216, 960), still inside the 2048 square given in the meta block.
        json += "\"frame_" + n + ".png\": {\"frame\": {\"x\": " + std::to_string(i % 32 * 64) +
                ", \"y\": " + std::to_string(i / 32 * 64) +
                ", \"w\": 60, \"h\": 58}, \"rotated\": false, \"trimmed\": true, "
                "\"spriteSourceSize\": {\"x\": 2, \"y\": 3, \"w\": 60, \"h\": 58}, "
                "\"sourceSize\": {\"w\": 64, \"h\": 64}}";
        json += i + 1 < count ? ",\n" : "\n";
    }
    json += "}, \"meta\": {\"app\": \"packer\", \"image\": \"atlas.png\", \"format\": \"RGBA8888\", "
            "\"size\": {\"w\": 2048, \"h\": 2048}, \"scale\": \"1\"}}";
    return json;
}

void BM_ParseAtlas(benchmark::State& state) {
    const std::string json = AtlasWithFrames(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TexturePackerAtlasParser::Parse(json));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
    // Counts frames as items, giving a rate per frame that can be compared between the two sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseAtlas)->Arg(50)->Arg(500);

} // namespace
