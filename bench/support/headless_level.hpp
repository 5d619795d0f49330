#pragma once

#include "core/framework/core/application.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/framework/platform/headless_font.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/scene/game_scene.hpp"
#include "support/temporary_folder.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace Vinesnap::Benchmarking {

// A game scene without a window: one pack in a content folder of its own, every picture a quad of
// one generic atlas, the headless font (also for what asks the resource manager for a font by
// name, as tutorial texts do). Levels are loaded into it from text.
class HeadlessLevel {
public:
    HeadlessLevel() : store_(PackFolder()), atlas_(MakeAtlas()) {
        previousAssets_ = Framework::Platform::IAssetPlatform::Installed();
        Framework::Platform::IAssetPlatform::Install(&assets_);
        Framework::Platform::PlatformServices::set_ContentStore(&store_);
        Framework::Visual::Image::SetTextureSource([this](std::string_view) { return atlas_.get(); });
        Framework::Visual::Text::SetFontSource([this](std::string_view) { return &font_; });
        root = std::make_unique<GameMain::GameRootController>();
        scene = std::make_unique<GameMain::GameScene>(*root);
    }
    ~HeadlessLevel() {
        scene.reset();
        root.reset();
        Framework::Visual::Text::SetFontSource(nullptr);
        Framework::Visual::Image::SetTextureSource(nullptr);
        Framework::Platform::PlatformServices::set_ContentStore(nullptr);
        // The shared resource manager holds the fonts the asset platform made: both go together.
        Framework::Core::Application::DisposeShared();
        Framework::Platform::IAssetPlatform::Install(previousAssets_);
    }
    HeadlessLevel(const HeadlessLevel&) = delete;
    HeadlessLevel& operator=(const HeadlessLevel&) = delete;

    // The whole text of a file; empty when it cannot be read.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<GameMain::GameRootController> root;
    std::unique_ptr<GameMain::GameScene> scene;

private:
    const std::filesystem::path& PackFolder() {
        std::ofstream(std::filesystem::path(folder_.Path()) / "vynoriginal_packs.json")
            << R"([{"levelCount": 1, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover"}])";
        path_ = folder_.Path();
        return path_;
    }

    static std::unique_ptr<Framework::Visual::Texture2D> MakeAtlas() {
        auto atlas = Framework::Visual::Texture2D::InitWithHandle(nullptr, 2048, 2048);
        // Enough quads for the largest sheet (the classic mascot).
        constexpr int Quads = 128;
        atlas->SetQuadsCapacity(Quads);
        for (int i = 0; i < Quads; ++i) {
            atlas->SetQuadAt(Framework::Core::Rectangle(static_cast<float>(i % 16) * 128.0f,
                                                        static_cast<float>(i / 16) * 128.0f, 128.0f, 128.0f),
                             i);
        }
        return atlas;
    }

    TemporaryFolder folder_;
    std::filesystem::path path_;
    Framework::Platform::FileContentStore store_;
    std::unique_ptr<Framework::Visual::Texture2D> atlas_;
    Framework::Platform::HeadlessFont font_;
    Framework::Platform::HeadlessAssetPlatform assets_;
    Framework::Platform::IAssetPlatform* previousAssets_ = nullptr;
};

} // namespace Vinesnap::Benchmarking
