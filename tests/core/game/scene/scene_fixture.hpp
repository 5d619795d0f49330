#pragma once

#include "core/framework/platform/headless_font.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/mascot/classic_mascot_fixture.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/scene/game_scene.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_content_folder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vinesnap::Testing {

// A game scene over a content folder with one pack of three levels, the pictures the scene and
// hooks are made of, the classic mascot's sheets, the headless font, recorded sounds and captured log lines.
class SceneTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        WritePacks(R"([{"levelCount": 3, "boxBackground": ["", "bgr_01_p1"], "boxCover": "bgr_01_cover",
                        "sittingPlatform": 2}])");
        textures.Add("bgr_01_p1", 1, 512, 512);
        textures.Add("hud_ui", 12, 40, 38);
        textures.Add("candies/obj_candy_01_new", 10, 393, 418);
        textures.Add("candies/obj_candy_06", 10, 393, 418);
        textures.Add("candies/obj_candy_fx", 11);
        textures.Add("obj_hook", 15);
        textures.Add("obj_hook_chain", 2);
        textures.Add("obj_hook_auto_chain", 2);
        textures.Add("obj_sticker", 5);
        textures.Add("obj_gun", 11);
        textures.Add("obj_spider", 11);
        textures.Add("obj_bee", 6);
        textures.Add("char_supports", 8);
        for (const auto& [sheet, quads] : ClassicSheets) {
            textures.Add(sheet, quads, 40, 48);
        }
        textures.Add("fx_sleep", 1, 30, 30);
        // Every candy-like body carries the bubble overlays; the level objects of the tests.
        textures.Add("obj_bubble", 30, 248, 248);
        textures.Add("obj_ghost", 8);
        textures.Add("obj_lighter", 43);
        textures.Add("obj_bouncer", 10);
        textures.Add("obj_spikes", 12);
        textures.Add("obj_electrodes", 5);
        GameMain::MawbitSkinRegistry::ResetForTesting();
        Framework::Visual::Text::SetFontSource([this](std::string_view) { return &font; });
        root = std::make_unique<GameMain::GameRootController>();
        scene = std::make_unique<GameMain::GameScene>(*root);
    }

    void TearDown() override {
        scene.reset();
        root.reset();
        Framework::Visual::Text::SetFontSource(nullptr);
        GameMain::PackConfig::ResetForTesting();
        GameMain::MawbitSkinRegistry::ResetForTesting();
        LevelTest::TearDown();
    }

    void WritePacks(const std::string& packs) {
        content.Write("vynoriginal_packs.json", packs);
        GameMain::PackConfig::ResetForTesting();
    }

    // The document of a level with the given settings and objects layers.
    static std::string Level(const std::string& settings, const std::string& objects = "") {
        return "<level><layer name=\"settings\">" + settings + "</layer><layer name=\"objects\">" + objects +
               "</layer></level>";
    }

    // Makes the text the root's document and starts the level on it.
    void Show(const std::string& xml) {
        auto document = std::make_unique<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(xml.c_str())) << xml;
        root->SetCurrentMap(std::move(document));
        scene->Hide();
        scene->Show();
    }

    GameMain::CandyContext& Candy(std::size_t index) { return *scene->Candies.at(index); }
    Framework::Core::Vector CandyPosition(std::size_t index) { return Candy(index).WholeBody()->Point->pos; }

    RuntimeSandbox sandbox;
    TemporaryContentFolder content;
    GameTextures textures;
    RecordingObjectServices services;
    LogCapture logs;
    Framework::Platform::HeadlessFont font;
    std::unique_ptr<GameMain::GameRootController> root;
    std::unique_ptr<GameMain::GameScene> scene;
};

} // namespace Vinesnap::Testing
