// vinesnap-replay <level.xml> <script.replay>: plays the level headless with the script's pointer
// events and prints one line with the outcome and the state hash; exit 0 when the script's goal is
// met, 1 otherwise (and for a level or script that does not read).

#include "core/game/scene/scene_replay.hpp"
#include "support/counting_render_backend.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vinesnap-replay <level.xml> <script.replay>" << std::endl;
        return 1;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "Could not read replay script " << argv[2] << std::endl;
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<Vinesnap::GameMain::ReplayScript> script = Vinesnap::GameMain::ReplayScript::Parse(text, error);
    if (!script.has_value()) {
        std::cerr << "Replay script " << argv[2] << ": " << error << std::endl;
        return 1;
    }
    Vinesnap::Benchmarking::CountingRenderBackend backend;
    Vinesnap::GameMain::SceneReplay replay;
    if (!replay.LoadLevelFile(argv[1], error)) {
        std::cerr << error << std::endl;
        return 1;
    }
    const Vinesnap::GameMain::ReplayResult result = replay.Run(*script);
    std::cout << result.Line() << std::endl;
    return result.Met ? 0 : 1;
}
