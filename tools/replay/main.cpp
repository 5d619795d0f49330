// vinesnap-replay [--sound-trace] <level.xml> <script.replay>: plays the level headless with the
// script's pointer events and prints one line with the outcome and the state hash; exit 0 when
// the script's goal is met, 1 otherwise (and for a level or script that does not read). With
// --sound-trace, one "[sound] <tick> <name>" line for every sound effect started comes first
// (" loop" after a looped one).

#include "core/game/scene/scene_replay.hpp"
#include "support/counting_render_backend.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    int first = 1;
    const bool soundTrace = argc > 1 && std::string_view(argv[1]) == "--sound-trace";
    if (soundTrace) {
        ++first;
    }
    if (argc - first != 2) {
        std::cerr << "usage: vinesnap-replay [--sound-trace] <level.xml> <script.replay>" << std::endl;
        return 1;
    }
    const char* levelPath = argv[first];
    const char* scriptPath = argv[first + 1];
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::cerr << "Could not read replay script " << scriptPath << std::endl;
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<Vinesnap::GameMain::ReplayScript> script = Vinesnap::GameMain::ReplayScript::Parse(text, error);
    if (!script.has_value()) {
        std::cerr << "Replay script " << scriptPath << ": " << error << std::endl;
        return 1;
    }
    Vinesnap::Benchmarking::CountingRenderBackend backend;
    Vinesnap::GameMain::SceneReplay replay;
    if (!replay.LoadLevelFile(levelPath, error)) {
        std::cerr << error << std::endl;
        return 1;
    }
    const Vinesnap::GameMain::ReplayResult result = replay.Run(*script);
    if (soundTrace) {
        std::cout << result.SoundLines();
    }
    std::cout << result.Line() << std::endl;
    return result.Met ? 0 : 1;
}
