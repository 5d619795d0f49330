// Loads arbitrary bytes as a level file the way the game does: the size limit, the XML reader, the
// resource scan, then the settings and object passes into one headless scene that lives across
// inputs, as the game's scene does across restarts. Crashes, memory errors, undefined behaviour,
// hangs and runaway memory are the faults looked for.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/framework/core/rectangle.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/headless_font.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/level_file_reader.hpp"
#include "core/game/scene/level_resource_scanner.hpp"

namespace {

using namespace Vinesnap;

// One pack whose background the scene can be built on, in a content folder of its own.
std::filesystem::path MakeContentFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vinesnap_fuzz_level_loader_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vynoriginal_packs.json")
        << R"([{"levelCount": 1, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover"}])";
    return folder;
}

// Every picture of the scene is a quad of one atlas, so that the loaders build all their parts.
std::unique_ptr<Framework::Visual::Texture2D> MakeAtlas() {
    auto atlas = Framework::Visual::Texture2D::InitWithHandle(nullptr, 2048, 2048);
    constexpr int Quads = 64;
    atlas->SetQuadsCapacity(Quads);
    for (int i = 0; i < Quads; ++i) {
        atlas->SetQuadAt(Framework::Core::Rectangle(static_cast<float>(i % 16) * 128.0f,
                                                    static_cast<float>(i / 16) * 128.0f, 128.0f, 128.0f),
                         i);
    }
    return atlas;
}

struct Harness {
    Harness() : folder(MakeContentFolder()), content(folder), atlas(MakeAtlas()) {
        Framework::Platform::PlatformServices::set_ContentStore(&content);
        Framework::Visual::Image::SetTextureSource([this](std::string_view) { return atlas.get(); });
        Framework::Visual::Text::SetFontSource([this](std::string_view) { return &font; });
        root = std::make_unique<GameMain::GameRootController>();
        scene = std::make_unique<GameMain::GameScene>(*root);
    }
    ~Harness() {
        scene.reset();
        root.reset();
        Framework::Platform::PlatformServices::set_ContentStore(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    Framework::Platform::FileContentStore content;
    std::unique_ptr<Framework::Visual::Texture2D> atlas;
    Framework::Platform::HeadlessFont font;
    std::unique_ptr<GameMain::GameRootController> root;
    std::unique_ptr<GameMain::GameScene> scene;
    GameMain::LevelScanSnapshot snapshot;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    std::string error;
    std::unique_ptr<pugi::xml_document> document =
        GameMain::LevelFileReader::ParseLevelText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (document == nullptr) {
        return 0;
    }
    GameMain::LevelResourceScanner::GetRequiredResources(document->document_element(), harness.snapshot);
    harness.root->SetCurrentMap(std::move(document));
    harness.scene->Hide();
    harness.scene->Show();
    return 0;
}
