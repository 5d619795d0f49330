/*
 * Sets up and tears down the game runtime for tutorial tests: the constructor writes locale and
 * atlas files, registers matching fake images and then starts the bootstrap on them.
 */
#include "core/game/tutorials/tutorial_runtime.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/language.hpp"

#include <string>

namespace Vinesnap::Testing {

using Framework::Core::Application;

TutorialRuntime::TutorialRuntime() {
    content.Write("locales/en.json", R"({"TUT_CUT_ROPE": "Snip the rope", "TUT_POP": "Pop the bubble"})");
    content.Write("locales/de.json", R"({"TUT_CUT_ROPE": "Schnippel das Seil"})");
    std::string frames;
    for (int i = 0; i < SignQuads; ++i) {
        // Quad 3, for example, lies at x = 120 in the atlas and is drawn at (3, 6). Even quad 10,
        // at (10, 20), fits its 60 x 60 source size.
        const std::string x = std::to_string(static_cast<int>(SignWidth) * i);
        frames += (i == 0 ? "" : ",") + std::string(R"({"filename": "sign)") + std::to_string(i) +
                  R"(", "frame": {"x": )" + x + R"(, "y": 0, "w": 40, "h": 30}, "spriteSourceSize": {"x": )" +
                  std::to_string(i) + R"(, "y": )" + std::to_string(2 * i) +
                  R"(, "w": 40, "h": 30}, "sourceSize": {"w": 60, "h": 60}})";
    }
    content.Write("images/tutorial_signs.json", R"({"frames": [)" + frames + "]}");
    assets.AddImage("images/tutorial_signs", static_cast<int>(SignWidth) * SignQuads, static_cast<int>(SignHeight));
    content.Write("images/hud_ui.json",
                  R"({"frames": [{"filename": "glyph", "frame": {"x": 0, "y": 0, "w": 6, "h": 10}}]})");
    assets.AddImage("images/hud_ui", 8, 16);
    Framework::Core::GameBootstrap::Initialize(&assets, nullptr, 2560, 1440, Framework::Language::LANGEN, 1.0f);
}

TutorialRuntime::~TutorialRuntime() {
    // Runs before the members are destroyed, so the asset platform whose address was given to
    // Initialize still exists while the runtime is disposed.
    RuntimeSandbox::DisposeRuntime();
}

Framework::Visual::Texture2D& TutorialRuntime::Signs() const {
    return Application::GetTexture("tutorial_signs");
}

} // namespace Vinesnap::Testing
